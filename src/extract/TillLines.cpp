#include "extract/TillLines.h"

#include "extract/AmountCandidates.h"
#include "extract/CashRounding.h"
#include "extract/Confidence.h"
#include "extract/Extractor.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "core/MoneyFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace rz::Extractor {
namespace {

// What the customer handed over. "Cash" heading a till's name or its kind of
// sale ("Cash Sales", "Cash Bill") hands nothing over.
constexpr std::string_view tendered =
    "cash(?! (?:sales?|bill|refund|invoice|register|counter|receipt|&|and carry))|cash "
    "tendered|cash paid|cash received|tender(?:ed)?|amount tendered|total paid|esp[eèéê]ces|"
    "bar(?:geld)?|gegeben|efectivo|contanti|contant|نقدا|نقداً";
// What was given back.
constexpr std::string_view change =
    "change(?: due| amt\\.?| amount)?|change ?/ ?balance|rendu(?: monnaie)?|monnaie "
    "rendue|[àa] rendre|r[üu]ckgeld|wechselgeld|cambio|vuelto|resto|wisselgeld|الباقي";
// A payment, which is the money handed over where the change given back
// from it is printed (the sum paid itself when that change is nothing), and
// otherwise the sum paid.
constexpr std::string_view payment =
    "payment|customer'?s payment|paid amount|amount paid|paiement|zahlung|pago|pagamento|"
    "betaling|pembayaran";
// The heading of the table that sums the tax by rate.
constexpr std::string_view summaryHeading =
    "(?:gst|sst|vat|tva|tax|mwst|ust|btw|iva) ?summary|summary of (?:gst|sst|vat|tax)|tax "
    "analysis|vat analysis|r[ée]capitulatif(?: de la| des)? tva|d[ée]tail(?: de la)? "
    "tva|mwst[- ]?(?:übersicht|zusammenfassung)|steuer[- ]?übersicht|btw[- "
    "]?(?:overzicht|specificatie)|riepilogo iva|resumen(?: de)? iva|desglose(?: de)? iva|ملخص "
    "الضريبة";

// What a till takes off or counts beside the amount paid.
constexpr std::string_view discount =
    "discount|disc\\.?|remise|rabais|rabatt|nachlass|descuento|sconto|korting|desconto|خصم";

const Pattern& tenderPattern() { return Pattern::shared(labelPattern(tendered)); }
const Pattern& changePattern() { return Pattern::shared(labelPattern(change)); }

bool labelledBefore(const Pattern& pattern, const AmountToken& token) {
    const std::string_view before = std::string_view(token.line->text).substr(0, token.range.start);
    return pattern.foundIn(before);
}

// A heading of the tax summary: its own words, or a recogniser's reading of
// them whose "Summary" still stands beside the table's column words.
bool isSummaryHeading(const ExLine& line) {
    if (Pattern::shared(labelPattern(summaryHeading)).foundIn(line.text)) {
        return true;
    }
    static const Pattern summary("(?<![\\p{L}])summary(?![\\p{L}])");
    static const Pattern columns("(?<![\\p{L}])(?:tax|gst|vat|amount)(?![\\p{L}])");
    return !isSentence(line.text) && summary.foundIn(line.text) && columns.foundIn(line.text);
}

// A line giving a tax rate beside its amounts ("SR @ 6% 36.41 2.18", "Z @ 0%
// 10,80 0.00") without naming a total.
bool isRateLine(const ExLine& line) {
    // A rate is a whole number of per cent, or one with decimals: a figure
    // after a stray mark (".0%", a misread currency beside an amount) is
    // none.
    static const Pattern rate("(?<![\\d.,])\\d{1,3}(?:[.,]\\d{1,3})?\\s*%");
    if (!rate.foundIn(line.text)) {
        return false;
    }
    const std::string labels = std::string(Labels::total) + "|" + std::string(Labels::payable);
    return !Pattern::shared(labelPattern(labels)).foundIn(line.text);
}

bool inSummary(const ExLine& line, const std::vector<ExLine>& lines) {
    for (const ExLine& heading : lines) {
        if (heading.page != line.page || !isSummaryHeading(heading)) {
            continue;
        }
        const double below = heading.bbox.midY() - line.bbox.midY();
        if (below >= 0 && below <= 8 * heading.bbox.h) {
            return true;
        }
    }
    return false;
}

// An amount standing alone in its column whose label, level with it to its
// left, `names` what it is. A scan may cut a row into fragments ("Rendu :",
// "oe", "Re Rue", "6,90"): then the row's words before the amount, left to
// right, name it, unless its own label names a total.
template <typename Names>
bool labelledToTheLeft(const AmountToken& token, const std::vector<ExLine>& lines,
                       const Names& names) {
    const ExLine* label = rowLabel(token, lines);
    if (!label) {
        return false;
    }
    if (names(label->text)) {
        return true;
    }
    static const Pattern& total = Pattern::shared(
        labelPattern(std::string(Labels::total) + "|" + std::string(Labels::payable)));
    if (total.foundIn(label->text)) {
        return false;
    }
    std::vector<const ExLine*> row;
    for (const ExLine& other : lines) {
        if (other.page == token.line->page && other.index != token.line->index &&
            levelWith(other, *token.line) && other.bbox.maxX() <= token.box().x) {
            row.push_back(&other);
        }
    }
    std::sort(row.begin(), row.end(),
              [](const ExLine* a, const ExLine* b) { return a->bbox.x < b->bbox.x; });
    std::string words;
    for (const ExLine* other : row) {
        words += (words.empty() ? "" : " ") + other->text;
    }
    return names(words);
}

bool holdsFigure(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Whether `label` is the second line of a total's label set on two lines in
// its cell ("Montant total" over "(TVA incluse)"): it says in brackets or in
// so many words that the tax is included, and the line right above it in
// its column names a total and prints no amount, nor has one level with it
// further along its row. A tax's own row ("SST 1.20" under the total's)
// says nothing of being included.
bool continuesTotal(const ExLine& label, const std::vector<ExLine>& lines) {
    static const Pattern& total = Pattern::shared(
        labelPattern(std::string(Labels::total) + "|" + std::string(Labels::payable)));
    static const Pattern included(
        "^\\s*\\(|(?<![\\p{L}])(?:incl\\.?|including|inclusive|included|inclus|incluse|"
        "compris|comprise|inkl\\.?|inklusive|einschl\\.?|enthalten|incluid[ao]|inclus[ao]|"
        "compres[ao]|inbegrepen|inclusief|شامل)(?![\\p{L}])");
    if (!included.foundIn(label.folded)) {
        return false;
    }
    const ExLine* above = nullptr;
    for (const ExLine& other : lines) {
        const double gap = other.bbox.midY() - label.bbox.midY();
        const double height = std::max(other.bbox.h, label.bbox.h);
        if (other.page == label.page && other.index != label.index && gap > 0.6 * height &&
            gap <= 1.8 * height && other.bbox.x <= label.bbox.maxX() &&
            label.bbox.x <= other.bbox.maxX() &&
            (!above || other.bbox.midY() < above->bbox.midY())) {
            above = &other;
        }
    }
    if (!above || !total.foundIn(above->text) || holdsFigure(above->text)) {
        return false;
    }
    return std::none_of(lines.begin(), lines.end(), [&](const ExLine& other) {
        return other.page == above->page && other.index != above->index &&
               levelWith(other, *above) && other.bbox.x >= above->bbox.maxX() &&
               holdsFigure(other.text);
    });
}

// Two words a recogniser split at a decimal mark: "65." and "20".
bool splitDecimal(const std::string& number, const std::string& cents) {
    if (cents.size() != 2 || !std::isdigit(static_cast<unsigned char>(cents[0])) ||
        !std::isdigit(static_cast<unsigned char>(cents[1])) || number.size() < 2) {
        return false;
    }
    const char mark = number.back();
    if (mark != '.' && mark != ',') {
        return false;
    }
    std::size_t digits = 0;
    for (std::size_t at = number.size() - 1; at > 0 && std::isdigit(static_cast<unsigned char>(number[at - 1])); --at) {
        ++digits;
    }
    // The digits must start the word or follow a sign or a currency mark,
    // never a letter of a code glued to them.
    const std::size_t start = number.size() - 1 - digits;
    return digits >= 1 && digits <= 7 &&
           (start == 0 || !std::isalpha(static_cast<unsigned char>(number[start - 1])) ||
            number.substr(0, start) == "RM" || number.substr(0, start) == "Rs");
}

// The same split before the mark: "RM50" and ".00".
bool splitCents(const std::string& number, const std::string& cents) {
    return cents.size() == 3 && (cents[0] == '.' || cents[0] == ',') && !number.empty() &&
           std::isdigit(static_cast<unsigned char>(number.back())) &&
           splitDecimal(number + cents.substr(0, 1), cents.substr(1));
}

// A space read before the mark that groups thousands ("1 ,152.00"): one to
// three digits, then a word opening on that mark with three digits, the
// other mark and the cents. The two marks differ, so the first one groups.
bool splitThousands(const std::string& group, const std::string& rest) {
    static const Pattern digits("^\\d{1,3}$");
    static const Pattern grouped("^([.,])\\d{3}([.,])\\d{2}$");
    if (!digits.foundIn(group)) {
        return false;
    }
    const auto found = grouped.first(rest);
    return found && found->groupText(1, rest) != found->groupText(2, rest);
}

// A group of thousands a recogniser set a stray mark beside (".1 242,00",
// "2. 478,96"): one to three digits with a dot, comma or quote before or
// after them, followed by a word opening on three digits and their cents.
// The digits alone, which the amount then reads whole.
std::optional<std::string> strayMarkDropped(const std::string& group, const std::string& next) {
    static const Pattern lead("^[.,'’·]?(\\d{1,3})[.,'’·]?$");
    static const Pattern thousands("^\\d{3}[.,]\\d{2}(?!\\d)");
    if (!thousands.foundIn(next)) {
        return std::nullopt;
    }
    const auto found = lead.first(group);
    if (!found) {
        return std::nullopt;
    }
    std::string digits(found->groupText(1, group));
    if (digits.empty() || digits == group) {
        return std::nullopt;
    }
    return digits;
}

std::optional<FieldValue> lastOf(const std::vector<FieldValue>& values) {
    if (values.empty()) {
        return std::nullopt;
    }
    return values.back();
}

struct Tender {
    std::optional<FieldValue> cash;
    std::optional<FieldValue> change;
    // The cash is the amount of a payment the change was given back from.
    bool paymentHandedOver = false;
};

Tender tenderOf(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts) {
    std::vector<FieldValue> changes =
        amountCandidates(change, std::nullopt, lines, amounts, 0.9, false, false, false);
    std::vector<FieldValue> cash =
        amountCandidates(tendered, change, lines, amounts, 0.9, false, false, false);
    // A line naming both ("Cash Change 71.40") gives the change.
    std::erase_if(cash, [](const FieldValue& value) {
        return changePattern().foundIn(value.source);
    });
    Tender tender;
    tender.change = lastOf(changes);
    if (tender.change && tender.change->bbox) {
        // The cash handed over is printed above the change it brought.
        const Box& at = *tender.change->bbox;
        std::erase_if(cash, [&](const FieldValue& value) {
            return value.page != tender.change->page || !value.bbox ||
                   value.bbox->midY() <= at.midY();
        });
    }
    // Over no change at all ("Payment : 104.00", "Change Due : 0.00") the
    // payment was handed over too, and is exactly the sum paid.
    if (cash.empty() && tender.change && tender.change->bbox && magnitudeOf(*tender.change)) {
        std::vector<FieldValue> paid =
            amountCandidates(payment, change, lines, amounts, 0.9, false, false, false);
        const Box& at = *tender.change->bbox;
        std::erase_if(paid, [&](const FieldValue& value) {
            return value.page != tender.change->page || !value.bbox ||
                   value.bbox->midY() <= at.midY() || changePattern().foundIn(value.source);
        });
        cash = std::move(paid);
        tender.paymentHandedOver = !cash.empty();
    }
    tender.cash = lastOf(cash);
    return tender;
}

// A total whose decimal mark recognition read as a space ("Total Incl GST
// 42 50"): the line names a total, prints no amount with its mark, and ends
// on a number and two figures, which are its cents. The two words become
// one amount ("42.50"). Whether the words changed.
bool totalWithItsMarkLost(std::vector<TextWord>& words) {
    static const Pattern& total = Pattern::shared(labelPattern(Labels::total));
    static const Pattern& other =
        Pattern::shared(labelPattern(Labels::noTotals() + "|" + std::string(Labels::totalCounts)));
    static const Pattern marked(figureWithCents);
    // The units after a currency's letters or sign, never opening on a
    // nought before another figure ("+04 00" is a misread figure's).
    static const Pattern units("^(?:\\p{L}{1,3}|[$€£])?(?!0\\d)\\d{1,5}$");
    static const Pattern cents("^\\d{2}$");
    if (words.size() < 3 || !cents.foundIn(words.back().text) ||
        !units.foundIn(words[words.size() - 2].text)) {
        return false;
    }
    std::string text;
    for (const TextWord& word : words) {
        text += (text.empty() ? "" : " ") + word.text;
    }
    if (!total.foundIn(text) || other.foundIn(text) || marked.foundIn(text)) {
        return false;
    }
    TextWord both = words[words.size() - 2];
    both.text += "." + words.back().text;
    both.conf = std::min(both.conf, words.back().conf);
    both.bbox = both.bbox.union_(words.back().bbox);
    words.pop_back();
    words.back() = std::move(both);
    return true;
}

} // namespace

std::optional<Decimal> magnitudeOf(const FieldValue& value) {
    const auto number = Decimal::fromText(value.text);
    return number ? std::optional(number->magnitude()) : std::nullopt;
}

std::optional<TextDocument> recognisedDecimalsJoined(const TextDocument& document) {
    std::optional<TextDocument> joined;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        if (document.pages[p].source != TextPage::Source::ocr) {
            continue;
        }
        for (std::size_t b = 0; b < document.pages[p].blocks.size(); ++b) {
            const TextBlock& block = document.pages[p].blocks[b];
            for (std::size_t l = 0; l < block.lines.size(); ++l) {
                const std::vector<TextWord>& words = block.lines[l].words;
                std::vector<TextWord> kept;
                bool changed = false;
                for (std::size_t w = 0; w < words.size(); ++w) {
                    if (w + 1 < words.size()) {
                        if (auto digits = strayMarkDropped(words[w].text, words[w + 1].text)) {
                            TextWord group = words[w];
                            group.text = std::move(*digits);
                            kept.push_back(std::move(group));
                            changed = true;
                            continue;
                        }
                    }
                    // The words that make one amount from this one on.
                    std::size_t parts = 1;
                    if (w + 2 < words.size() &&
                        (words[w + 1].text == "." || words[w + 1].text == ",") &&
                        splitDecimal(words[w].text + words[w + 1].text, words[w + 2].text)) {
                        parts = 3;
                    } else if (w + 1 < words.size() &&
                               (splitDecimal(words[w].text, words[w + 1].text) ||
                                splitCents(words[w].text, words[w + 1].text) ||
                                splitThousands(words[w].text, words[w + 1].text))) {
                        parts = 2;
                    }
                    TextWord all = words[w];
                    for (std::size_t k = 1; k < parts; ++k) {
                        all.text += words[w + k].text;
                        all.conf = std::min(all.conf, words[w + k].conf);
                        all.bbox = all.bbox.union_(words[w + k].bbox);
                    }
                    kept.push_back(std::move(all));
                    changed = changed || parts > 1;
                    w += parts - 1;
                }
                changed = totalWithItsMarkLost(kept) || changed;
                if (!changed) {
                    continue;
                }
                if (!joined) {
                    joined = document;
                }
                TextLine& line = joined->pages[p].blocks[b].lines[l];
                line.text.clear();
                for (const TextWord& word : kept) {
                    line.text += (line.text.empty() ? "" : " ") + word.text;
                }
                line.words = std::move(kept);
            }
        }
    }
    return joined;
}

bool namesAnotherAmount(const AmountToken& token, const std::vector<ExLine>& lines) {
    static const Pattern& total = Pattern::shared(
        labelPattern(std::string(Labels::total) + "|" + std::string(Labels::payable)));
    static const Pattern& other = Pattern::shared(
        labelPattern(std::string(Labels::vat) + "|" + std::string(Labels::salesTaxes) + "|" +
                     std::string(Labels::totalCounts) + "|" + std::string(discount) + "|" +
                     std::string(roundingLabels)));
    static const Pattern& counts = Pattern::shared(labelPattern(Labels::totalCounts));
    const auto names = [&](std::string_view label) {
        return counts.foundIn(label) || (other.foundIn(label) && !total.foundIn(label));
    };
    if (names(ownLabel(token))) {
        return true;
    }
    const ExLine* label = rowLabel(token, lines);
    return label && names(label->text) && !continuesTotal(*label, lines);
}

bool isTender(const AmountToken& token, const std::vector<ExLine>& lines) {
    if (labelledBefore(changePattern(), token) || labelledBefore(tenderPattern(), token)) {
        return true;
    }
    const auto tenderOrChange = [](std::string_view label) {
        return changePattern().foundIn(label) || tenderPattern().foundIn(label);
    };
    return labelledToTheLeft(token, lines, tenderOrChange);
}

bool isTenderOrSummary(const AmountToken& token, const std::vector<ExLine>& lines) {
    return isTender(token, lines) || isRateLine(*token.line) || inSummary(*token.line, lines);
}

std::optional<FieldValue> tenderedLessChange(const std::vector<ExLine>& lines,
                                             const std::vector<AmountToken>& amounts) {
    const Tender tender = tenderOf(lines, amounts);
    if (!tender.cash || !tender.change) {
        return std::nullopt;
    }
    // Money handed over and given back has no sign: a till's leader or its
    // debit mark read beside the figure ("Cash -10.00", "Change RM: 6.00-")
    // is no negative cash.
    const auto cash = magnitudeOf(*tender.cash);
    const auto back = magnitudeOf(*tender.change);
    if (!cash || !back || !(*cash > *back)) {
        return std::nullopt;
    }
    FieldValue paid = *tender.cash;
    paid.text = (*cash - *back).text();
    paid.bbox.reset();
    paid.source = "derived: tendered − change";
    return paid;
}

std::vector<AmountToken> inTotalsBlock(const std::vector<AmountToken>& amounts,
                                       const std::vector<ExLine>& lines,
                                       const std::vector<DateToken>& dates) {
    static const Pattern& opens = Pattern::shared(labelPattern(
        std::string(Labels::total) + "|" + std::string(Labels::payable) + "|" + Labels::noTotals() +
        "|" + std::string(Labels::totalCounts) + "|" + std::string(roundingLabels)));
    // "Qty Description Total" heads the item lines, whose last column it names.
    static const Pattern headings("(?<![\\p{L}])(?:qty|quantity|description|desc|item|price|"
                                  "unit|qt[ée]|d[ée]signation|prix|menge|bezeichnung|preis|"
                                  "cantidad|descripci[óo]n|precio|quantit[àa]|descrizione|"
                                  "prezzo|aantal|omschrijving|prijs|الكمية|الوصف|السعر)"
                                  "(?![\\p{L}])");
    // Per page, the middle of the block's first line and of the heading's
    // first date.
    std::map<std::int64_t, const ExLine*> opening;
    for (const ExLine& line : lines) {
        if (!opens.foundIn(line.text) || headings.foundIn(line.folded)) {
            continue;
        }
        const ExLine*& top = opening[line.page];
        if (!top || line.bbox.midY() > top->bbox.midY()) {
            top = &line;
        }
    }
    std::map<std::int64_t, double> dated;
    for (const DateToken& date : dates) {
        const auto [at, fresh] = dated.emplace(date.line->page, date.line->bbox.midY());
        if (!fresh) {
            at->second = std::max(at->second, date.line->bbox.midY());
        }
    }
    const auto above = [&](const ExLine& line) {
        const auto top = opening.find(line.page);
        if (top == opening.end()) {
            return false;
        }
        const ExLine& first = *top->second;
        return line.bbox.midY() > first.bbox.midY() + 0.6 * std::max(first.bbox.h, line.bbox.h);
    };
    const auto inHeading = [&](const ExLine& line) {
        const auto date = dated.find(line.page);
        return date != dated.end() && line.bbox.midY() > date->second;
    };
    // The item rows of each page: those printing an amount or opening on a
    // quantity ("2 x", "1UNIT *") though the scan lost their amount. A row
    // cut into columns is still one item.
    static const Pattern quantity("^\\W*\\d+\\s*(?:[x×*]|units?\\b|pcs?\\b)");
    std::map<std::int64_t, std::vector<const ExLine*>> itemRows;
    const auto count = [&](const ExLine& line) {
        if (!above(line) || inHeading(line)) {
            return;
        }
        std::vector<const ExLine*>& rows = itemRows[line.page];
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const ExLine* row) { return levelWith(*row, line); })) {
            rows.push_back(&line);
        }
    };
    for (const AmountToken& token : amounts) {
        count(*token.line);
    }
    for (const ExLine& line : lines) {
        if (quantity.foundIn(line.text)) {
            count(line);
        }
    }
    // The price right after a quantity of two or more ("4x 38.00") is what
    // one of them cost, never what the item came to.
    static const Pattern perPiece("(?<![\\d.,])(?:[2-9]|[1-9]\\d+)\\s*[x×*@]\\s*$");
    const auto unitPrice = [](const AmountToken& token) {
        return perPiece.foundIn(std::string_view(token.line->text).substr(0, token.range.start));
    };
    std::vector<AmountToken> kept;
    std::copy_if(amounts.begin(), amounts.end(), std::back_inserter(kept),
                 [&](const AmountToken& token) {
                     return !above(*token.line) ||
                            (!inHeading(*token.line) && itemRows[token.line->page].size() == 1 &&
                             !unitPrice(token));
                 });
    return kept;
}

std::int64_t vatIncludedIn(std::int64_t paid, const Decimal& rate) {
    // v × (100 + rate) nearest paid × rate: of the whole numbers around the
    // quotient, the one that misses it least, the even one on a tie.
    // Read without the locale: a French desktop's would stop at the point.
    const std::string rateText = rate.text();
    double rateValue = 0;
    std::from_chars(rateText.data(), rateText.data() + rateText.size(), rateValue);
    const auto estimate = static_cast<std::int64_t>(
        std::llround(static_cast<double>(paid) * rateValue / (100.0 + rateValue)));
    const Decimal target = Decimal(paid) * rate;
    const Decimal divisor = Decimal(100) + rate;
    std::optional<std::int64_t> best;
    Decimal bestMiss;
    for (std::int64_t v = std::max<std::int64_t>(0, estimate - 1); v <= estimate + 1; ++v) {
        const Decimal miss = (Decimal(v) * divisor - target).magnitude();
        if (!best || miss < bestMiss || (miss == bestMiss && v % 2 == 0)) {
            best = v;
            bestMiss = miss;
        }
    }
    return *best;
}

void subtotalIncludingTheVAT(Extraction& extraction) {
    const auto total = extraction.fields.find("total");
    const auto net = extraction.fields.find("net");
    const auto vat = extraction.fields.find("vat");
    const auto rateField = extraction.fields.find("vat_rate");
    if (!extraction.currency || total == extraction.fields.end() ||
        net == extraction.fields.end() || vat == extraction.fields.end() ||
        rateField == extraction.fields.end() || !total->second.minor || !net->second.minor ||
        !vat->second.minor || total->second.method != FieldValue::Method::parser ||
        !Confidence::isBelow(total->second.confidence, 0.8)) {
        return;
    }
    const std::optional<Decimal> rate = Decimal::fromText(rateField->second.text);
    const std::int64_t sum = *net->second.minor;
    const std::int64_t tax = *vat->second.minor;
    const std::int64_t paid = *total->second.minor;
    if (!rate || rate->isNegative() || rate->isZero() || sum <= tax || paid <= 0 ||
        std::llabs(sum + tax - paid) <= 1 || std::llabs(vatIncludedIn(sum, *rate) - tax) > 1 ||
        std::llabs(vatIncludedIn(paid, *rate) - tax) <= 1) {
        return;
    }
    const Currency currency = *extraction.currency;
    FieldValue due = net->second;
    due.name = "total";
    FieldValue before{
        .name = "net",
        .text = MoneyFormat::digits(Money{sum - tax, currency}, "", "."),
        .minor = sum - tax,
        .confidence = Confidence::adjusted(std::min(due.confidence, vat->second.confidence), -0.05),
        .method = FieldValue::Method::rule,
        .source = "derived: total − vat"};
    extraction.fields.insert_or_assign("total", std::move(due));
    extraction.fields.insert_or_assign("net", std::move(before));
}

std::optional<FieldValue> includedVAT(const Extraction& extraction,
                                      const std::vector<ExLine>& lines) {
    const auto total = extraction.fields.find("total");
    const auto rateField = extraction.fields.find("vat_rate");
    if (!extraction.currency || total == extraction.fields.end() || !total->second.minor ||
        *total->second.minor <= 0 || rateField == extraction.fields.end() ||
        extraction.fields.contains("vat") || extraction.fields.contains("net")) {
        return std::nullopt;
    }
    const std::optional<Decimal> rate = Decimal::fromText(rateField->second.text);
    if (!rate || rate->isNegative() || rate->isZero()) {
        return std::nullopt;
    }
    static const Pattern included(
        "(?<![\\p{L}])(?:incl\\.?|including|inclusive|included|dont|inclus[ea]?|enthaltene?|"
        "inkl\\.?|inklusive|davon|waarvan|inbegrepen|di cui|inclus[ao]|incluid[ao]|incluye|"
        "شامل|تشمل)(?![\\p{L}])");
    static const Pattern& vatWord = Pattern::shared(labelPattern(std::string(Labels::vat) + "|gst"));
    static const Pattern percent("\\d\\s*%");
    const bool says = std::any_of(lines.begin(), lines.end(), [&](const ExLine& line) {
        return included.foundIn(line.text) && vatWord.foundIn(line.text) &&
               percent.foundIn(line.text);
    });
    if (!says) {
        return std::nullopt;
    }
    const std::int64_t best = vatIncludedIn(*total->second.minor, *rate);
    const Currency currency = *extraction.currency;
    return FieldValue{.name = "vat",
                      .text = MoneyFormat::digits(Money{best, currency}, "", "."),
                      .minor = best,
                      .confidence = Confidence::adjusted(
                          std::min(total->second.confidence, rateField->second.confidence), -0.1),
                      .method = FieldValue::Method::rule,
                      .source = "derived: total × rate / (100 + rate)"};
}

bool givesChange(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts) {
    const Tender tender = tenderOf(lines, amounts);
    const auto back = tender.change ? magnitudeOf(*tender.change) : std::nullopt;
    return back && *back > Decimal(0);
}

std::optional<FieldValue> paymentHandedOver(const std::vector<ExLine>& lines,
                                            const std::vector<AmountToken>& amounts) {
    Tender tender = tenderOf(lines, amounts);
    return tender.paymentHandedOver ? tender.cash : std::nullopt;
}

std::optional<FieldValue> moneyHandedOver(const std::vector<ExLine>& lines,
                                          const std::vector<AmountToken>& amounts) {
    return tenderOf(lines, amounts).cash;
}

bool roundsThePayment(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                      const Decimal& gap) {
    const Tender tender = tenderOf(lines, amounts);
    if (gap.isZero() || !tender.cash || !tender.cash->bbox) {
        return false;
    }
    const FieldValue& cash = *tender.cash;
    const std::vector<FieldValue> roundings =
        amountCandidates(roundingLabels, std::nullopt, lines, amounts, 0.9, false, false, false);
    return std::any_of(roundings.begin(), roundings.end(), [&](const FieldValue& rounding) {
        const auto size = magnitudeOf(rounding);
        return size && *size == gap.magnitude() && rounding.page == cash.page && rounding.bbox &&
               rounding.bbox->midY() < cash.bbox->midY();
    });
}

bool cashGainedAFigure(const Decimal& cash, const Decimal& paid, const Decimal& total) {
    if (!(paid > total)) {
        return false;
    }
    const Decimal gained = paid - total;
    const std::string figures = gained.text();
    if (figures.size() < 2 || figures.front() < '1' || figures.front() > '9' ||
        figures.find_first_not_of('0', 1) != std::string::npos) {
        return false;
    }
    const Decimal handed = cash - gained;
    return handed > Decimal(0) &&
           handed < Decimal(1).timesPowerOfTen(static_cast<std::int64_t>(figures.size()) - 1);
}

bool summaryMakes(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                  const Decimal& total) {
    Decimal sum;
    bool any = false;
    for (const ExLine& line : lines) {
        if (!isRateLine(line)) {
            continue;
        }
        std::vector<const AmountToken*> row;
        for (const AmountToken& token : amounts) {
            // A photographed slip cuts its row into columns: the amounts
            // may stand level with the rate, not on its line.
            const bool onRow = token.line->page == line.page &&
                               (token.line->index == line.index ||
                                (levelWith(*token.line, line) && token.box().x > line.bbox.x));
            if (onRow) {
                row.push_back(&token);
            }
        }
        if (row.size() < 2) {
            continue;
        }
        std::sort(row.begin(), row.end(), [](const AmountToken* a, const AmountToken* b) {
            return a->box().x < b->box().x;
        });
        const Decimal& base = row[row.size() - 2]->value;
        const Decimal& tax = row.back()->value;
        if (!(tax < base) || tax.isNegative()) {
            return false;
        }
        sum = sum + base + tax;
        any = true;
    }
    return any && sum == total;
}

std::optional<FieldValue> cashWithoutChange(const std::vector<ExLine>& lines,
                                            const std::vector<AmountToken>& amounts) {
    Tender tender = tenderOf(lines, amounts);
    if (tender.change || tender.paymentHandedOver) {
        return std::nullopt;
    }
    return tender.cash;
}

} // namespace rz::Extractor
