#include "ocr/Lexicon.h"

#include "ocr/Pattern.h"

#include <algorithm>
#include <array>
#include <string>

namespace rz::Lexicon {
namespace {

constexpr std::array<KindWords, 15> kindTable = {{
    {"invoice", "invoice|facture|factura|rechnung|fattura|fatura|factuur|فاتورة", 2.2},
    {"invoice",
     "invoice no|invoice number|n° facture|facture n|rechnungsnummer|bill to|factur[eé] "
     "[àa]|due date|[eé]ch[eé]ance|f[aä]llig",
     1.0},
    {"receipt",
     "receipt|(?<!avoir |ai |bien |ete |a )re[çc]u|recibo|quittung|ricevuta|إيصال|وصل|ticket "
     "de caisse|kassenbon",
     2.2},
    {"receipt",
     "thank you for your (?:purchase|order)|merci (?:pour votre achat|de votre "
     "visite)|paid|pay[eé]|bezahlt|card ending|carte|\\*\\*\\*\\*",
     0.8},
    // What a till prints around the sum paid: the cash handed over and the
    // change given back, each with its amount (in prose the same words say
    // "change your settings" or "compte rendu"), the cash rounding, the
    // cashier.
    {"receipt",
     "(?:cash(?: received)?|change(?: due)?|tendered|esp[eèéê]ces|rendu|bargeld|r[uü]ckgeld|"
     "efectivo|contanti|wisselgeld|نقدا|الباقي)(?=\\s*[:=]?\\s*(?:[a-z]{2,3}\\.?\\s*|[$€£]\\s*)?-?"
     "\\d)|"
     "cashier|rounding(?: adj(?:ustment)?)?|monnaie rendue|caissi[eè]re?|kassierer(?:in)?|"
     "cajero|cassiere|kassier",
     1.4},
    // And the till's other words: its counter and table, its bill or slip
    // number, the count of items, the farewell printed at its foot.
    {"receipt",
     "pax|table no|bill no|slip no|ticket no|item count|no\\.? of items?|total items?|"
     "(?:thank you[.,!]?\\s*)?please come again|goods sold are not (?:returnable|refundable|"
     "exchangeable)|a bient[oô]t|vielen dank f[uü]r ihren einkauf|gracias por su compra|"
     "grazie per l['’]acquisto|bedankt voor uw (?:bezoek|aankoop)|شكرا لزيارتكم|شكرا "
     "لتسوقكم",
     1.0},
    // What a till and its card terminal print in every country: the
    // terminal's approval and chip data, the copy handed to the customer,
    // the slip's own number, the sum rung up and the change, and the name
    // the law gives a till's slip where every sale's is a tax invoice.
    {"receipt",
     "auth(?:ori[sz]ation)?\\.? ?code|approval code|aid:? ?a0{4}|tvr|pin verified|chip read|"
     "kartenzahlung|girocard|ec[- ]?karte|kontaktlos|sans contact|customer copy|cardholder copy|"
     "kundenbeleg|beleg[- ]?nr|bon[- ]?nr|beleg aufbewahren|summe|r[uü]ckgeld|gegeben|"
     "scontrino|documento commerciale|kassabon|pinnen|betaald met pin|mada|مدى|simplified tax "
     "invoice|فاتورة ضريبية مبسطة|factura simplificada",
     1.4},
    {"credit_note",
     "credit note|avoir(?=\\s*(?:n[°o]|num|$))|facture d['’]\\s?avoir|nota de "
     "cr[eé]dito|gutschrift|nota di credito|creditnota|إشعار دائن",
     3.0},
    {"statement",
     "statement|relev[eé] de compte|relev[eé]|extrait de compte|kontoauszug|estratto "
     "conto|extracto|كشف حساب",
     2.4},
    {"statement",
     "opening balance|closing balance|solde (?:initial|final|pr[eé]c[eé]dent|cr[eé]diteur|d[eé]"
     "biteur)|anfangssaldo|endsaldo|saldo",
     1.4},
    {"payout", "payout|versement|auszahlung|transfer to bank|virement vers", 2.4},
    {"payout", "stripe|paypal|payoneer|wise|shopify payments|app store connect|gross|brut", 0.6},
    {"contract",
     "agreement|contract|contrat|vertrag|contrato|contratto|overeenkomst|عقد|statement of work",
     2.2},
    {"contract", "part(?:y|ies)|hereinafter|ci-apr[eè]s d[eé]nomm[eé]|signature|signed|sign[eé]",
     0.8},
    {"contract",
     "conditions g[eé]n[eé]rales|terms and conditions|soussign[eé]e?|je reconnais|i "
     "acknowledge|lu et approuv[eé]|read and approved",
     0.8},
}};

// Platforms that send receipts and invoices on behalf of many merchants
// (payment, checkout, subscription billing, point of sale, accounting and
// invoicing, a French business bank, the Moroccan card-payment centre), then
// personal mailbox providers, international, French and Moroccan.
constexpr std::array<std::string_view, 47> sharedDomains = {
    "stripe.com",     "paypal.com",     "squareup.com",   "shopify.com",    "paddle.com",
    "chargebee.com",  "recurly.com",    "fastspring.com", "gumroad.com",    "lemonsqueezy.com",
    "sumup.com",      "zettle.com",     "mollie.com",     "payplug.com",    "intuit.com",
    "xero.com",       "freshbooks.com", "waveapps.com",   "invoice2go.com", "sellsy.com",
    "pennylane.com",  "qonto.com",      "cmi.co.ma",

    "gmail.com",      "googlemail.com", "yahoo.com",      "outlook.com",    "hotmail.com",
    "live.com",       "msn.com",        "icloud.com",     "me.com",         "aol.com",
    "protonmail.com", "proton.me",      "gmx.com",        "mail.com",       "yandex.com",
    "orange.fr",      "wanadoo.fr",     "free.fr",        "sfr.fr",         "laposte.net",
    "bbox.fr",        "neuf.fr",        "menara.ma",      "iam.ma",
};

// One payment service and five webmail services under any national suffix
// (yahoo.fr, hotmail.co.uk, paypal.ma).
const Pattern& providerUnderAnySuffix() {
    static const Pattern pattern(
        "(?:^|\\.)(?:paypal|gmail|yahoo|hotmail|outlook|live)\\.[a-z.]{2,6}$",
        Pattern::Matching::caseSensitive);
    return pattern;
}

std::string asciiLowerCased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

} // namespace

std::span<const KindWords> kindWords() {
    return kindTable;
}

bool isSharedSenderDomain(std::string_view domain) {
    const std::string lower = asciiLowerCased(domain);
    for (const std::string_view shared : sharedDomains) {
        if (lower == shared) {
            return true;
        }
        if (lower.size() > shared.size() && lower.ends_with(shared) &&
            lower[lower.size() - shared.size() - 1] == '.') {
            return true;
        }
    }
    return providerUnderAnySuffix().foundIn(lower);
}

} // namespace rz::Lexicon
