#include "intake/Classification.h"

#include "ocr/AmountParser.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"
#include "ocr/Fold.h"
#include "ocr/Identifiers.h"
#include "ocr/Lexicon.h"
#include "ocr/Pattern.h"
#include "ocr/TextDocument.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace rz {

namespace {

constexpr auto decisionCases = rawTextCases<Classification::Decision>({
    {Classification::Decision::kept, "kept"},
    {Classification::Decision::keptUnsure, "kept_unsure"},
    {Classification::Decision::unsure, "unsure"},
    {Classification::Decision::ignored, "ignored"},
});

} // namespace

RZ_RAW_TEXT_CASES(Classification::Decision, decisionCases);

namespace StageB {
namespace {

// The kinds that compete, with their prior scores. The order settles a tie
// between kinds of exactly equal probability: the earlier kind wins, so a
// page that scores invoice and receipt alike reads as an invoice.
struct KindPrior {
    std::string_view kind;
    double prior;
};
constexpr std::array<KindPrior, 6> kindPriors = {{
    {"invoice", -2.2},
    {"receipt", -2.2},
    {"credit_note", -3.0},
    {"statement", -2.6},
    {"payout", -2.8},
    {"contract", -2.6},
}};

constexpr double topShare = 0.66;
constexpr double titleShare = 0.8;
constexpr std::size_t titleWordsBelow = 7;
constexpr std::size_t titleWordsKept = 3;
constexpr double topFactor = 1.5;
constexpr double titleWeightAtLeast = 2.0;
constexpr double titleBonus = 3.0;
constexpr double totalLineBonus = 0.8;
constexpr std::size_t amountsCounted = 8;
constexpr std::size_t datesCounted = 10;
constexpr double singledOutConfidence = 0.55;

// "Summe" is the total of a German till, "Totaal" a Dutch one.
constexpr std::string_view totalLine =
    "(?<![\\p{L}])(?:total|montant|betrag|importe|totale|summe|totaal|المجموع)";

// A word pattern that no letter may touch on either side.
std::string wordPattern(std::string_view pattern) {
    return "(?<![\\p{L}])(?:" + std::string(pattern) + ")(?![\\p{L}])";
}

std::string amountCount(std::size_t count) {
    return std::to_string(count) + " amount" + (count == 1 ? "" : "s");
}

// Each kind's score and its evidence, in the words the explanation quotes.
struct KindScore {
    std::string_view kind;
    double score = 0;
    // The part of the score its words and titles brought.
    double words = 0;
    std::deque<std::string> hits;
};

struct FirstPage {
    std::vector<ExLine> lines;
    std::string foldedText;
    std::string foldedTopText;
    std::vector<std::string> titles;
    std::size_t amounts = 0;
    std::size_t dates = 0;
    bool hasTaxID = false;
    bool hasIBAN = false;
    bool hasTotalLine = false;
};

FirstPage firstPageOf(const TextPage& page) {
    FirstPage first;
    std::int64_t index = 0;
    for (const TextLine& line : page.lines()) {
        first.lines.push_back(ExLine::make(page.index, index++, line));
    }
    const std::string text = page.text();
    first.foldedText = Fold::text(text);

    std::string topText;
    for (const ExLine& line : first.lines) {
        const double centre = line.bbox.midY();
        if (centre > topShare * page.height_pt) {
            topText += (topText.empty() ? "" : " ") + line.text;
        }
        if (centre > titleShare * page.height_pt &&
            piecesBetweenSpaces(line.text).size() < titleWordsBelow) {
            const std::string folded = Fold::text(line.text);
            const auto pieces = piecesBetweenSpaces(folded);
            std::string title;
            for (std::size_t i = 0; i < pieces.size() && i < titleWordsKept; ++i) {
                title += (i == 0 ? "" : " ") + std::string(pieces[i]);
            }
            first.titles.push_back(std::move(title));
        }
    }
    first.foldedTopText = Fold::text(topText);

    first.amounts = AmountParser::find(first.lines).size();
    first.dates = DateParser::find(first.lines, DateParser::Order::dayFirst).size();
    const std::string digits = Fold::digits(text);
    first.hasTaxID = !Identifiers::taxIDs(digits).empty();
    first.hasIBAN = !Identifiers::ibans(digits).empty();
    first.hasTotalLine = std::any_of(first.lines.begin(), first.lines.end(), [](const ExLine& l) {
        return Pattern::shared(totalLine).foundIn(l.text);
    });
    return first;
}

KindScore& scoreOf(std::array<KindScore, kindPriors.size()>& scores, std::string_view kind) {
    for (KindScore& score : scores) {
        if (score.kind == kind) {
            return score;
        }
    }
    // The kind table and the word table name the same six kinds.
    std::abort();
}

void addWordEvidence(const FirstPage& page, std::array<KindScore, kindPriors.size()>& scores) {
    for (const Lexicon::KindWords& entry : Lexicon::kindWords()) {
        const Pattern& pattern = Pattern::shared(wordPattern(entry.pattern));
        const auto match = pattern.first(page.foldedText);
        if (!match) {
            continue;
        }
        const bool atTop = pattern.foundIn(page.foldedTopText);
        KindScore& score = scoreOf(scores, entry.kind);
        score.score += entry.weight * (atTop ? topFactor : 1.0);
        score.words += entry.weight * (atTop ? topFactor : 1.0);
        score.hits.push_back("'" + std::string(match->range.of(page.foldedText)) + "'" +
                             (atTop ? " at top" : ""));
    }
    for (const Lexicon::KindWords& entry : Lexicon::kindWords()) {
        if (entry.weight < titleWeightAtLeast) {
            continue;
        }
        const Pattern& pattern = Pattern::shared(wordPattern(entry.pattern));
        for (const std::string& title : page.titles) {
            if (pattern.foundIn(title)) {
                KindScore& score = scoreOf(scores, entry.kind);
                score.score += titleBonus;
                score.words += titleBonus;
                score.hits.push_front("title '" + title + "'");
                break;
            }
        }
    }
}

void addStructuralEvidence(const FirstPage& page, std::int64_t pageCount,
                           std::array<KindScore, kindPriors.size()>& scores) {
    const auto counted = static_cast<double>(std::min(page.amounts, amountsCounted));
    const double totalBonus = page.hasTotalLine && page.amounts > 0 ? totalLineBonus : 0;

    const double billEvidence =
        0.25 * counted + totalBonus + (page.dates > 0 ? 0.3 : 0) + (page.hasTaxID ? 0.5 : 0);
    for (std::string_view kind : {"invoice", "receipt", "credit_note"}) {
        scoreOf(scores, kind).score += billEvidence;
    }
    scoreOf(scores, "statement").score +=
        0.15 * static_cast<double>(std::min(page.dates, datesCounted)) + 0.1 * counted +
        (page.hasIBAN ? 0.6 : 0);
    scoreOf(scores, "payout").score += 0.15 * counted;
    scoreOf(scores, "contract").score += (pageCount >= 3 ? 0.8 : 0) - 0.1 * counted;

    KindScore& invoice = scoreOf(scores, "invoice");
    if (page.hasTaxID) {
        invoice.hits.push_back("VAT number");
    }
    if (page.amounts > 0) {
        invoice.hits.push_back(amountCount(page.amounts));
    }
}

// What only a till prints: the cashier, the cash handed over and the change
// given back each with its amount, the rounding to the coin, the counter,
// terminal or table it was rung up at, the count of items, the farewell at
// its foot, the payment by card, the card terminal's record of its approval,
// the number of its slip or the advice to keep it, the time of day of the
// sale beside its date, and item lines of a quantity at a unit price. A
// till is numbered among the shop's few tills ("Caisse 3", "Kasse 2"), which
// a post-office box's or a bank's long number is not. A slip
// that shows three of them is a receipt whatever its title says: shops where
// the law names every sale's slip a tax invoice ("TAX INVOICE", "Simplified
// Tax Invoice") still print a till receipt. The change given back is named so
// only on a till in some languages ("Rückgeld"): there it needs no amount
// beside it, which a till printing its amounts in a column of their own sets
// apart. A till's colon is often read as a semicolon, and a zero before the
// decimal mark is often not printed (".00", ",00").
constexpr std::array<std::string_view, 12> tillSigns = {{
    "cashier|caissi[eè]re?|kassierer(?:in)?|cajero|cassiere|kassier|served by|bediener",
    "(?:cash(?: received| tendered| paid)?|tendered|esp[eèéê]ces|bargeld|bar|gegeben|geg\\.|"
    "efectivo|contanti|contant|نقدا)\\s*(?:\\([a-z]{2,6}\\)|[a-z]{2,3}\\.?)?\\s*[:;=]?\\s*(?:[a-z]{"
    "2,3}"
    "\\.?\\s*|[$€£]\\s*)?-?[.,]?\\d|gegeben|geg\\.\\s*bar",
    "(?:change(?: due| amt\\.?| amount)?|rendu|monnaie rendue|r[uü]ckgeld|wechselgeld|cambio|"
    "vuelto|resto|wisselgeld|الباقي)\\s*(?:\\([a-z]{2,6}\\)|[a-z]{2,3}\\.?)?\\s*[:;=]?\\s*(?:[a-z]{"
    "2,3}\\.?\\s*|[$€£]\\s*)?"
    "-?[.,]?\\d|r[uü]ckgeld|wechselgeld",
    "rounding(?: adj(?:ustment)?)?|arrondi|rundung|redondeo|arrotondamento|afronding",
    "counter|terminal|till(?: no)?|pos (?:no|id)|table(?: no)?|pax|caisse n|kasse(?: nr)?|"
    "(?:caisse|kasse|cassa|caja|kassa|صندوق)\\s*(?:n[°or]\\.?\\s*)?\\d{1,2}(?!\\d)",
    "total (?:qty|quantity|items?)|items? count|item\\(s\\)|no\\.? of items?|items? sold",
    "come again|thank you for shopping|thank you for your visit|a bient[oô]t|"
    "merci de votre visite|merci pour votre achat|vielen dank f[uü]r ihren (?:einkauf|besuch)|"
    "danke f[uü]r ihren (?:einkauf|besuch)|gracias por su (?:compra|visita)|"
    "grazie per l['’]acquisto|grazie e arrivederci|bedankt voor uw (?:bezoek|aankoop)|"
    "شكرا لزيارتكم|شكرا لتسوقكم",
    "kartenzahlung|girocard|ec[- ]?karte|ec[- ]?cash|maestro|v pay|carte bancaire|paiement cb|"
    "pinnen|betaald met pin|mada|مدى|"
    "(?:visa|mastercard|amex|debit|credit|tarjeta|بطاقة)(?: card)?\\s*"
    "(?:[a-z]{2,3}\\.?)?\\s*[:;=]?\\s*(?:[$€£]\\s*)?\\d",
    "auth(?:ori[sz]ation)?\\.? ?(?:code|#|no)|approval ?(?:code|#|no)|approved[ #:]*\\d{4}|"
    "aid:? ?a0{4}|tvr|pin verified|chip read|contactless|kontaktlos|sans contact|trace[- ]?nr|"
    "card type|trans(?:action)?\\.? type",
    "bon[- ]?nr|beleg[- ]?nr|bon ?#|kundenbeleg|h[aä]ndlerbeleg|beleg aufbewahren|customer copy|"
    "merchant copy|cardholder copy|keep (?:this|your) receipt|scontrino|documento commerciale|"
    "kassabon|ticket\\s*(?:n[°o]\\.?\\s*|#\\s*)?\\d|n[°o] (?:de )?ticket",
    "\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4},?\\s+(?:\\(?[a-z]{2,3}\\)?\\s+)?\\d{1,2}[:.]\\d{2}|"
    "\\d{1,2}\\s+[a-z]{3,9}\\.?\\s+\\d{4},?\\s+\\d{1,2}:\\d{2}|"
    "\\d{1,2}:\\d{2}\\s+\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}|"
    "\\d{1,2}:\\d{2}(?::\\d{2})?\\s*(?:uhr|am|pm)|uhrzeit",
    "\\d{1,3}\\s*[x@]\\s*(?:[a-z]{2,3}\\.?\\s*|[$€£]\\s*)?\\d+[.,]\\d",
}};
constexpr std::size_t tillSignsOfASlip = 3;
constexpr double tillSlipBonus = 5.0;
// Two of a till's signs lean towards a receipt without making one.
constexpr double twoTillSignsBonus = 1.0;

// What only an invoice prints: a payment still to come (its due date, its
// terms, the account to pay into) or the party it is addressed to under a
// billing label. A slip that shows none of them was paid when it was handed
// over.
constexpr std::string_view invoiceOwnMarks =
    "due date|date due|payment terms|terms of payment|net \\d{1,3} days|"
    "payable (?:within|by|until)|bill(?:ed)? to|invoice to|f[aä]llig|zahlbar|zahlungsziel|"
    "zahlungsbedingungen|rechnungsempf[aä]nger|[eé]ch[eé]ance|date limite de paiement|"
    "conditions de (?:paiement|r[eè]glement)|factur[eé] [àa]|vencimiento|condiciones de pago|"
    "facturar a|scadenza|termini di pagamento|vervaldatum|betalingstermijn|"
    "betalingsvoorwaarden|iban|تاريخ الاستحقاق|شروط الدفع";

// A cash sale's invoice is paid as it is handed over.
constexpr std::string_view cashSale =
    "cash (?:inv(?:oice)?|bill|sale|memo)|barverkauf|barrechnung|vente au comptant|"
    "venta al contado|vendita in contanti|contante verkoop";

void addTillEvidence(const FirstPage& page, std::array<KindScore, kindPriors.size()>& scores) {
    const auto shown = std::count_if(tillSigns.begin(), tillSigns.end(), [&](std::string_view sign) {
        return Pattern::shared(wordPattern(sign)).foundIn(page.foldedText);
    });
    const bool slip = static_cast<std::size_t>(shown) >= tillSignsOfASlip;
    const bool billed = Pattern::shared(wordPattern(invoiceOwnMarks)).foundIn(page.foldedText);
    const bool soldForCash = Pattern::shared(wordPattern(cashSale)).foundIn(page.foldedText);
    KindScore& receipt = scoreOf(scores, "receipt");
    if (slip) {
        receipt.score += tillSlipBonus;
        receipt.hits.push_front("till slip");
    } else if (soldForCash && !billed) {
        receipt.score += tillSlipBonus;
        receipt.hits.push_front("cash sale");
    } else if (shown == 2 && !billed) {
        receipt.score += twoTillSignsBonus;
    }
    // Where the law names every sale's slip a tax invoice, the word names a
    // slip paid at the counter: with nothing still to pay and no one billed,
    // the invoice's words and titles are no evidence of an invoice.
    if ((slip || soldForCash) && !billed) {
        KindScore& invoice = scoreOf(scores, "invoice");
        invoice.score -= invoice.words;
    }
}

Classification singledOut(std::string_view why, std::size_t amounts) {
    return Classification("unknown", singledOutConfidence, Classification::Decision::keptUnsure,
                          "Not sure: it " + std::string(why) + " (" + amountCount(amounts) + ").");
}

Classification verdict(const KindScore& best, double probability) {
    std::string detail;
    for (std::size_t i = 0; i < best.hits.size() && i < 3; ++i) {
        detail += (i == 0 ? "" : ", ") + best.hits[i];
    }
    std::string kindText(best.kind);
    std::replace(kindText.begin(), kindText.end(), '_', ' ');
    const bool vowelFirst = !kindText.empty() && std::string_view("aeiou").find(kindText.front()) !=
                                                     std::string_view::npos;
    const std::string article = vowelFirst ? "an" : "a";
    if (probability >= 0.8) {
        return Classification(std::string(best.kind), probability, Classification::Decision::kept,
                              "Looks like " + article + " " + kindText +
                                  (detail.empty() ? "" : ": " + detail) + ".");
    }
    if (probability >= 0.4) {
        return Classification("unknown", probability, Classification::Decision::keptUnsure,
                              "Not sure what this is; closest is " + article + " " + kindText +
                                  (detail.empty() ? "" : " (" + detail + ")") + ".");
    }
    if (probability >= 0.15) {
        return Classification("unknown", probability, Classification::Decision::unsure,
                              "Doesn't look like a business document.");
    }
    return Classification("unknown", probability, Classification::Decision::ignored,
                          "No sign of an invoice, receipt, statement or contract.");
}

} // namespace

Classification classify(const TextDocument& document, std::int64_t pageCount) {
    if (document.pages.empty()) {
        return Classification("unknown", 0, Classification::Decision::ignored,
                              "No text on the first page.");
    }
    const FirstPage page = firstPageOf(document.pages.front());

    std::array<KindScore, kindPriors.size()> scores;
    for (std::size_t i = 0; i < kindPriors.size(); ++i) {
        scores[i].kind = kindPriors[i].kind;
        scores[i].score = kindPriors[i].prior;
    }
    addWordEvidence(page, scores);
    addStructuralEvidence(page, pageCount, scores);
    addTillEvidence(page, scores);

    const KindScore* best = nullptr;
    double bestProbability = 0;
    for (const KindScore& score : scores) {
        const double probability = 1.0 / (1.0 + std::exp(-score.score));
        if (best == nullptr || probability > bestProbability) {
            best = &score;
            bestProbability = probability;
        }
    }

    // A quote or a delivery note names itself at the head of its page; the
    // same words lower down are a till's advertisement of the week's offers
    // ("im Angebot") or an invoice's mention of the quote it follows.
    if (Pattern::shared(wordPattern(Lexicon::otherWords)).foundIn(page.foldedTopText)) {
        return singledOut("looks like a quote or delivery note, not an invoice", page.amounts);
    }
    const bool onlyAmountEvidence =
        std::all_of(scores.begin(), scores.end(), [](const KindScore& score) {
            return score.kind == "invoice" || score.hits.empty();
        });
    if (bestProbability < 0.5 && page.amounts > 0 && onlyAmountEvidence) {
        return singledOut("has amounts but no invoice or receipt words", page.amounts);
    }
    return verdict(*best, bestProbability);
}

} // namespace StageB
} // namespace rz
