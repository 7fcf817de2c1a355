#pragma once

#include <span>
#include <string_view>

namespace rz {

// The multilingual vocabulary that tells what kind of document a text is and
// what it says about VAT and payment. Each list is one regular expression in
// ICU's syntax, lower case, matched case-insensitively by its users, who may
// wrap it in anchors of their own. Constants and one pure function.
namespace Lexicon {

struct KindWords {
    std::string_view kind;
    std::string_view pattern;
    double weight;
};

// Weighted words of each document kind: the title words of a kind first
// (weights 2.2 to 3.0), then its supporting phrases (0.6 to 1.4).
std::span<const KindWords> kindWords();

// Words of documents that are not invoices: quotes, estimates, pro-formas,
// offers, delivery notes.
inline constexpr std::string_view otherWords =
    "quote|quotation|estimate|devis|offre de prix|proforma|pro "
    "forma|angebot|kostenvoranschlag|presupuesto|preventivo|or[cç]amento|offerte|bon de "
    "livraison|delivery note|lieferschein|عرض سعر";

// Phrases by which an invoice says that the customer accounts for the VAT.
inline constexpr std::string_view reverseCharge =
    "reverse[- ]charge|vat reverse[- ]charged|customer to account for vat|article 196|art\\.? "
    "44|autoliquidation|auto-liquidation|tva due par le preneur|article 283-2|art\\.? 196 "
    "directive|steuerschuldnerschaft des leistungsempf[aä]ngers|§ ?13b|umkehr der "
    "steuerschuldnerschaft|inversi[oó]n del sujeto pasivo|inversione contabile|btw verlegd";

// Phrases that state payment terms.
inline constexpr std::string_view paymentTerms =
    "(?:net\\s?\\d{1,3}(?:\\s?days)?|payable within \\d+ days|due on receipt|[àa] "
    "r[eé]ception(?: de facture)?|payable [àa] r[eé]ception|[àa] \\d+ jours|zahlbar "
    "(?:innerhalb|binnen) \\d+ tagen|sofort zahlbar|a \\d+ d[ií]as|entro \\d+ giorni)";

// Whether mail from this domain says nothing about which business sent it:
// payment, checkout, billing, point-of-sale and invoicing platforms that send
// for many merchants, and personal mailbox providers (any subdomain too, and
// the large providers under any national suffix). Case is ignored.
bool isSharedSenderDomain(std::string_view domain);

} // namespace Lexicon
} // namespace rz
