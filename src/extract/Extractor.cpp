#include "extract/Extractor.h"

#include "extract/AmountCandidates.h"
#include "extract/AmountColumns.h"
#include "extract/CandidatePicking.h"
#include "extract/CashRounding.h"
#include "extract/Confidence.h"
#include "extract/Counterparty.h"
#include "extract/CrossCheck.h"
#include "extract/CurrencyDecision.h"
#include "extract/DateCandidates.h"
#include "extract/DocumentNumbers.h"
#include "extract/EInvoicePrecedence.h"
#include "extract/LineText.h"
#include "extract/OtherDates.h"
#include "extract/RecognisedArabic.h"
#include "extract/SellerCountry.h"
#include "extract/SummedVAT.h"
#include "extract/Thresholds.h"
#include "extract/TillLines.h"
#include "extract/VATRate.h"
#include "extract/VendorCandidates.h"
#include "extract/VendorIdentification.h"
#include "ocr/AmountParser.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"
#include "ocr/Fold.h"
#include "ocr/Identifiers.h"
#include "ocr/Layout.h"
#include "ocr/Lexicon.h"
#include "ocr/Pattern.h"
#include "ocr/TextRecognition.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <unicode/uchar.h>

namespace rz::Extractor {
namespace {

// What one call reads once and hands to the stages.
struct Material {
    std::vector<ExLine> lines;
    std::vector<ExLine> page1;
    std::string text;
    std::vector<AmountToken> amounts;
    std::vector<DateToken> dates;
    std::vector<TaxID> taxIDs;
    std::vector<TaxID> ownFreeTaxIDs;
    std::vector<std::string> ibans;
    // The indexes of the pages whose text was recognised from a picture.
    std::set<std::int64_t> recognised;
    // The country the page shows its seller in.
    std::optional<std::string> sellerCountry;
};

// Identifiers compare without spaces, dots and dashes and in upper case; a
// Moroccan ICE by its fifteen digits alone, whatever prefix was printed or
// typed ("ICE 001525639000051" is the business's "001525639000051").
std::string normalizedIdentifier(std::string_view identifier) {
    std::string normal;
    for (const char c : identifier) {
        if (c != ' ' && c != '.' && c != '-') {
            normal += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (normal.starts_with("ICE") && normal.size() == 18 &&
        std::all_of(normal.begin() + 3, normal.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        normal.erase(0, 3);
    }
    return normal;
}

// A recogniser may read a row as one line across a wide gap: a customer's
// name at the left margin and a date label at the right, or a vendor's name
// and the document's title. The text layer's rows are cut where the gap
// between two words exceeds three heights; recognised lines are cut the same
// way, and their page laid out again, before anything reads them. The words
// come in reading order, which runs leftwards in Arabic, so the gap is the
// space between two boxes whichever side the next word stands.
std::vector<TextLine> cutAtWideGaps(const TextLine& line) {
    std::vector<TextLine> out;
    std::vector<TextWord> run;
    const auto close = [&] {
        TextLine part{"", line.conf, run.front().bbox, {}};
        for (const TextWord& word : run) {
            part.text += (part.text.empty() ? "" : " ") + word.text;
            part.bbox = part.bbox.union_(word.bbox);
        }
        part.words = std::move(run);
        run.clear();
        out.push_back(std::move(part));
    };
    for (const TextWord& word : line.words) {
        if (!run.empty()) {
            const TextWord& last = run.back();
            const double gap = std::max(word.bbox.x - (last.bbox.x + last.bbox.w),
                                        last.bbox.x - (word.bbox.x + word.bbox.w));
            if (gap > 3 * std::max(last.bbox.h, word.bbox.h)) {
                close();
            }
        }
        run.push_back(word);
    }
    if (out.empty()) {
        return {line};
    }
    close();
    return out;
}

// The indexes of the pages whose text was recognised from a picture.
std::set<std::int64_t> recognisedPages(const TextDocument& document) {
    std::set<std::int64_t> recognised;
    for (const TextPage& page : document.pages) {
        if (page.source == TextPage::Source::ocr) {
            recognised.insert(page.index);
        }
    }
    return recognised;
}

std::optional<TextDocument> recognisedRowsCut(const TextDocument& document) {
    std::optional<TextDocument> cut;
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        const TextPage& page = document.pages[index];
        if (page.source != TextPage::Source::ocr) {
            continue;
        }
        std::vector<TextLine> lines;
        bool changed = false;
        for (const TextLine& line : page.lines()) {
            std::vector<TextLine> parts = cutAtWideGaps(line);
            changed |= parts.size() > 1;
            lines.insert(lines.end(), std::make_move_iterator(parts.begin()),
                         std::make_move_iterator(parts.end()));
        }
        if (changed) {
            if (!cut) {
                cut = document;
            }
            cut->pages[index].blocks = Layout::blocks(lines, page.width_pt, page.height_pt);
        }
    }
    return cut;
}

// Whether the bottom of a word's box is its line's baseline: a word of two
// letters or figures at least, none of them Latin print that hangs below
// the line ("g", "p", "y", a decimal comma, brackets). A dash or a speck
// read beside a line stands at mid-height, and "89,64" boxed with its
// comma reaches below its neighbours: either would tilt the line it is on.
bool restsOnBaseline(const TextWord& word) {
    static constexpr std::string_view hanging = "gjpqy,;()[]{}|/_";
    int characters = 0;
    bool hangs = false;
    forEachScalar(word.text, [&](UChar32 scalar) {
        if (scalar >= 0 && u_isalnum(scalar)) {
            ++characters;
        }
        hangs = hangs ||
                (scalar >= 0 && scalar < 0x80 &&
                 hanging.find(static_cast<char>(scalar)) != std::string_view::npos) ||
                scalar == U'ç' || scalar == U'Ç';
    });
    return characters >= 2 && !hangs;
}

// Whether the top of a word's box is the height of capitals and figures: a
// word of plain Latin letters and figures, two at least, with a capital, a
// figure or a tall letter, and nothing that rises above them (an accent on
// a capital, a slash, a bracket). The amounts a row ends with, boxed lower
// with their comma, still show its slope by their tops.
bool reachesCapitalHeight(const TextWord& word) {
    static constexpr std::string_view marks = ".,:;-'%";
    static constexpr std::string_view tall = "bdfhklt";
    int characters = 0;
    bool reaches = false;
    for (const char c : word.text) {
        const bool digit = c >= '0' && c <= '9';
        const bool capital = c >= 'A' && c <= 'Z';
        const bool small = c >= 'a' && c <= 'z';
        if (!digit && !capital && !small && marks.find(c) == std::string_view::npos) {
            return false;
        }
        characters += digit || capital || small ? 1 : 0;
        reaches = reaches || digit || capital || tall.find(c) != std::string_view::npos;
    }
    return characters >= 2 && reaches;
}

// The slope of a line across the page as the given edge of the boxes of
// its words that `counts` shows it: none unless two of them span enough of
// the page to show it.
std::optional<double> slopeOf(const TextLine& line, bool (*counts)(const TextWord&),
                              double (*edge)(const Box&)) {
    std::vector<const TextWord*> words;
    for (const TextWord& word : line.words) {
        if (counts(word)) {
            words.push_back(&word);
        }
    }
    if (words.size() < 2) {
        return std::nullopt;
    }
    // The words' span across the page, whichever way the line reads.
    const auto [leftmost, rightmost] =
        std::minmax_element(words.begin(), words.end(), [](const auto* a, const auto* b) {
            return a->bbox.midX() < b->bbox.midX();
        });
    if ((*rightmost)->bbox.midX() - (*leftmost)->bbox.midX() < 50) {
        return std::nullopt;
    }
    double meanX = 0;
    double meanY = 0;
    for (const TextWord* word : words) {
        meanX += word->bbox.midX();
        meanY += edge(word->bbox);
    }
    meanX /= static_cast<double>(words.size());
    meanY /= static_cast<double>(words.size());
    double xy = 0;
    double xx = 0;
    for (const TextWord* word : words) {
        xy += (word->bbox.midX() - meanX) * (edge(word->bbox) - meanY);
        xx += (word->bbox.midX() - meanX) * (word->bbox.midX() - meanX);
    }
    return xx > 0 ? std::optional(xy / xx) : std::nullopt;
}

// A page photographed askew: its rows drift up or down across the page, and
// a label and its amount at the far end of the row no longer stand level.
// The drift is the median slope of the recognised lines wide enough to show
// it, each line's taken along the bottoms of its words that rest on the
// baseline and along the tops of those of capital height; none when too few
// lines show it or it is too small to matter.
double driftOf(const TextPage& page) {
    std::vector<double> slopes;
    for (const TextBlock& block : page.blocks) {
        for (const TextLine& line : block.lines) {
            if (const auto bottom =
                    slopeOf(line, restsOnBaseline, [](const Box& box) { return box.y; })) {
                slopes.push_back(*bottom);
            }
            if (const auto top = slopeOf(line, reachesCapitalHeight,
                                         [](const Box& box) { return box.maxY(); })) {
                slopes.push_back(*top);
            }
        }
    }
    if (slopes.size() < 2) {
        return 0;
    }
    std::sort(slopes.begin(), slopes.end());
    const std::size_t half = slopes.size() / 2;
    const double median =
        slopes.size() % 2 == 1 ? slopes[half] : (slopes[half - 1] + slopes[half]) / 2;
    // Under a tenth of a degree rows stay level; beyond five degrees
    // the estimate is not to be trusted.
    return std::fabs(median) < 0.002 || std::fabs(median) > 0.09 ? 0 : median;
}

// Moves a box up or down by the drift at its middle, about the page's middle.
Box levelled(const Box& box, double drift, double middle) {
    Box moved = box;
    moved.y -= drift * (box.midX() - middle);
    return moved;
}

// The recognised pages that drift, with their rows set level: lines and
// words moved by the drift at their middle, blocks boxed anew. The drift of each
// page, by page index, is kept to put the boxes of the values found back
// where they are printed.
std::optional<TextDocument> rowsLevelled(const TextDocument& document,
                                         std::map<std::int64_t, double>& drifts) {
    std::optional<TextDocument> levelledDocument;
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        const TextPage& page = document.pages[index];
        if (page.source != TextPage::Source::ocr) {
            continue;
        }
        const double drift = driftOf(page);
        if (drift == 0) {
            continue;
        }
        if (!levelledDocument) {
            levelledDocument = document;
        }
        drifts[page.index] = drift;
        const double middle = page.width_pt / 2;
        for (TextBlock& block : levelledDocument->pages[index].blocks) {
            std::optional<Box> blockBox;
            for (TextLine& line : block.lines) {
                // A line moves as a whole, keeping the height it was read
                // with, which the stages that weigh type sizes compare.
                line.bbox = levelled(line.bbox, drift, middle);
                for (TextWord& word : line.words) {
                    word.bbox = levelled(word.bbox, drift, middle);
                }
                blockBox = blockBox ? blockBox->union_(line.bbox) : line.bbox;
            }
            if (blockBox) {
                block.bbox = *blockBox;
            }
        }
    }
    return levelledDocument;
}

std::vector<ExLine> firstPageLines(const TextDocument& document) {
    std::vector<ExLine> lines = exLines(document);
    const std::int64_t firstPage = document.pages.empty() ? 0 : document.pages.front().index;
    std::erase_if(lines, [&](const ExLine& line) { return line.page != firstPage; });
    return lines;
}

Material read(const TextDocument& document, const ExtractionContext& ctx) {
    Material material;
    material.lines = exLines(document);
    const std::int64_t firstPage = document.pages.empty() ? 0 : document.pages.front().index;
    for (const auto& line : material.lines) {
        if (line.page == firstPage) {
            material.page1.push_back(line);
        }
    }
    material.text = document.text();
    material.amounts = AmountParser::find(material.lines);
    material.recognised = recognisedPages(document);
    auto mended = misreadMarksMended(material.lines, material.amounts);
    if (auto riyals = riyalSignsMended(mended ? *mended : material.lines, material.amounts,
                                       material.recognised)) {
        mended = std::move(riyals);
    }
    if (mended) {
        material.amounts = AmountParser::find(*mended);
    }
    applyHeadedCurrencies(material.amounts, mended ? *mended : material.lines);
    const std::string folded = Fold::digits(material.text);
    material.taxIDs = Identifiers::taxIDs(folded);
    const std::optional<std::string> own =
        ctx.entityVATNumber ? std::optional(normalizedIdentifier(*ctx.entityVATNumber))
                            : std::nullopt;
    for (const auto& id : material.taxIDs) {
        if (!own || normalizedIdentifier(id.value) != *own) {
            material.ownFreeTaxIDs.push_back(id);
        }
    }
    const std::optional<std::string> language = TextReader::language(material.text);
    material.sellerCountry =
        sellerCountry(material.lines, material.ownFreeTaxIDs, language, ctx.entityCountry);
    // Numeric dates are read in the order the seller writes them: the month
    // first in the United States, the day first in the other countries,
    // whatever the business's own order; the business's order when the page
    // shows no seller's country. A business that reads the month first still
    // gets the day first from a document written in a language that prints
    // it so. In English, written both ways, a document whose own dates show
    // their order (an American vendor's "03/15/2024" to a business that puts
    // the day first) has all its dates read in it.
    const DateParser::Order sellers = !material.sellerCountry ? ctx.dateOrder
                                      : *material.sellerCountry == "US"
                                          ? DateParser::Order::monthFirst
                                          : DateParser::Order::dayFirst;
    const DateParser::Order order = DateParser::orderFor(sellers, language, material.lines);
    material.dates = DateParser::find(material.lines, order);
    yearFirstWhereThePageSaysSo(material.dates);
    lettersReadForFigures(material.lines, material.dates, order);
    figuresMisreadInDates(material.lines, material.dates, order, material.recognised);
    separatorsReadAsLetters(material.lines, material.dates, order, material.recognised);
    spacesBesideDateMarks(material.lines, material.dates, order, material.recognised);
    markLostAfterDateLabel(material.lines, material.dates, order, material.recognised);
    phoneNumbersDropped(material.dates);
    material.ibans = Identifiers::ibans(folded);
    return material;
}

// The document's text without the lines of postal addresses, whose
// capitals name floors and districts, not currencies ("3RD FLR" read as
// "SRD FLR").
std::string textOffAddresses(const std::vector<ExLine>& lines) {
    // A floor of a building names an address even when its number was
    // misread.
    static const Pattern floor("(?<![\\p{L}])(?:flr|floor|fl\\.|level|lvl|[ée]tage|stock|"
                               "etage|piso|piano|verdieping)(?![\\p{L}])");
    std::string text;
    for (const ExLine& line : lines) {
        if (!isAddressLine(line.text) && !floor.foundIn(line.text)) {
            text += (text.empty() ? "" : "\n") + line.text;
        }
    }
    return text;
}

// A decimal text's value; zero for a text that is not a number.
Decimal amountOf(const FieldValue& value) {
    return Decimal::fromText(value.text).value_or(Decimal());
}

// Whether the amount is a whole number of five hundredths, as every total
// rounded for cash is.
bool inFiveHundredths(const Decimal& value) {
    const auto hundredths = value.timesPowerOfTen(2);
    return hundredths.roundedToInteger() == hundredths && hundredths.toInt64().value_or(1) % 5 == 0;
}

// Whether `rounded` may be `exact` rounded for cash: at most `within` from
// it, in five hundredths where `exact` is not. Rounding for cash makes the
// amount paid rounder than the exact sum, never less round.
bool roundedForCash(const Decimal& exact, const Decimal& rounded, const Decimal& within) {
    return inFiveHundredths(rounded) && !inFiveHundredths(exact) &&
           (rounded - exact).magnitude() <= within;
}

std::string rowKey(std::int64_t page, double middle) {
    return std::to_string(page) + "-" + std::to_string(static_cast<std::int64_t>(middle));
}

// Rows of line-item tables: lines with more than two amounts on their row.
std::set<std::string> denseRowKeys(const Material& material) {
    std::set<std::string> keys;
    for (const auto& line : material.lines) {
        const double middle = line.bbox.midY();
        const auto count = std::count_if(
            material.amounts.begin(), material.amounts.end(), [&](const AmountToken& token) {
                return token.line->page == line.page &&
                       std::fabs(token.line->bbox.midY() - middle) < 0.6 * line.bbox.h;
            });
        if (count > 2) {
            keys.insert(rowKey(line.page, middle));
        }
    }
    return keys;
}

std::vector<FieldValue> concatenated(std::vector<FieldValue> first,
                                     const std::vector<FieldValue>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The labels that look like a total and are not one.
std::string_view totalExclusions() {
    static const std::string joined = Labels::noTotals() + "|" + std::string(Labels::totalCounts) +
                                      "|" + std::string(Labels::totalOfTaxOrNet);
    return joined;
}

std::string_view netExclusions() {
    static const std::string joined =
        std::string(Labels::payable) + "|" + std::string(Labels::subtotalIncludingTax);
    return joined;
}

// The amounts that may be the amount paid: not the cash handed over (a
// payment the change was given back from), the change or the tax summary,
// nor an amount its own label names as the tax, a count, a discount or the
// rounding.
// The amount a card was charged, printed after the card's name on a till's
// slip ("VISA 43.59", "Visa 5047: 43.59", "EC-Karte 8,28", "CB sans contact
// 12,10"), on its line or level with it to its left, with its cents: the
// last such when there are several.
std::optional<FieldValue> cardCharge(const std::vector<ExLine>& lines,
                                     const std::vector<AmountToken>& amounts) {
    static const Pattern card(
        "(?<![\\p{L}])(?:visa(?: debit)?|mastercard|master card|amex|american express|maestro|"
        "debit(?: card)?|credit(?: card)?|ec[- ]?karte|girocard|kartenzahlung|cb(?: sans contact| "
        "emv)?|carte(?: bancaire)?|tarjeta|bancomat|pin|mada|مدى)(?![\\p{L}])[^\\p{L}\\d]{0,3}"
        "(?:\\d{4}\\s*:?\\s*)?(?:[a-z]{2,3}\\.?\\s*|[$€£]\\s*)?$");
    std::optional<FieldValue> charged;
    for (const AmountToken& token : amounts) {
        if (token.decimals == 2 && !token.value.isNegative() && !token.value.isZero() &&
            (card.foundIn(ownLabel(token)) || [&] {
                const ExLine* label = printsWordBefore(token) ? nullptr : rowLabel(token, lines);
                return label && card.foundIn(label->text);
            }())) {
            charged = value(token, 0.85);
        }
    }
    return charged;
}

std::vector<AmountToken> payingAmounts(const std::vector<AmountToken>& amounts,
                                       const std::vector<ExLine>& lines) {
    const std::optional<FieldValue> handedOver = paymentHandedOver(lines, amounts);
    std::vector<AmountToken> kept;
    std::copy_if(amounts.begin(), amounts.end(), std::back_inserter(kept),
                 [&](const AmountToken& token) {
                     const bool handed = handedOver && handedOver->page == token.line->page &&
                                         handedOver->bbox == token.box();
                     return !handed && !isTenderOrSummary(token, lines) &&
                            !namesAnotherAmount(token, lines);
                 });
    return kept;
}

void gatherAmounts(Extraction& extraction, Candidates& candidates, Candidates& readings,
                   const Material& material, const TextDocument& document) {
    const auto& lines = material.lines;
    // A share capital printed among the legal mentions is never one of the
    // document's amounts.
    std::vector<AmountToken> amounts;
    std::copy_if(material.amounts.begin(), material.amounts.end(), std::back_inserter(amounts),
                 [](const AmountToken& token) { return !isShareCapital(token); });
    if (extraction.kind == "payout") {
        candidates["total"] =
            amountCandidates(Labels::fee, std::nullopt, lines, amounts, 0.9, false, false);
    } else {
        // The cash handed over, the change and the tax summary print amounts
        // beside and below the total's that are never the amount paid, nor
        // is an amount its own label names as something else.
        const std::vector<AmountToken> payment = payingAmounts(amounts, lines);
        std::vector<FieldValue> payable =
            amountCandidates(Labels::payable, std::nullopt, lines, payment, 0.96, false, false);
        std::erase_if(payable, [](const FieldValue& value) {
            const auto number = Decimal::fromText(value.text);
            return !number || number->isNegative() || number->isZero();
        });
        // A column headed "Total" holds the lines' amounts: one of them is
        // the total only when no total label announces an amount of its own
        // (a line before credits or discounts is larger than the total).
        const std::vector<FieldValue> labelled =
            amountCandidates(Labels::total, totalExclusions(), lines, payment, 0.95, false, true);
        const std::vector<FieldValue> column =
            columnValue(Labels::totalColumn, lines, payment, 0.95, true);
        const std::vector<FieldValue> totals = labelled.empty() ? column : labelled;
        // What remains to pay after a deposit is not the document's total:
        // with a payment made before, the grand total wins. A credit note
        // printed in negative amounts has its total as the largest in size.
        const auto largestInSize = [](const FieldValue& a, const FieldValue& b) {
            return amountOf(a).magnitude() < amountOf(b).magnitude();
        };
        const bool paidBefore =
            !amountCandidates(Labels::paidBefore, std::nullopt, lines, amounts, 0.9, false, false)
                 .empty();
        // With change given, the cash handed over covered the total: of
        // totals read differently, one above it was misread ("Total Amount :
        // 74,40" over "TOTAL : RM 24.40", "CASH 30.40").
        const std::optional<FieldValue> money = moneyHandedOver(lines, amounts);
        const std::optional<Decimal> cash = money ? magnitudeOf(*money) : std::nullopt;
        const bool changeGiven = givesChange(lines, amounts);
        const std::optional<Decimal> handed = changeGiven ? cash : std::nullopt;
        std::vector<FieldValue> covered;
        std::copy_if(totals.begin(), totals.end(), std::back_inserter(covered),
                     [&](const FieldValue& value) {
                         return !handed || !(amountOf(value).magnitude() > *handed);
                     });
        const std::vector<FieldValue>& possible = covered.empty() ? totals : covered;
        // Of those, one the tax summary's rows add up to was printed twice.
        const auto madeBySummary =
            std::find_if(possible.begin(), possible.end(), [&](const FieldValue& value) {
                return summaryMakes(lines, amounts, amountOf(value));
            });
        const FieldValue* grandTotal =
            possible.empty() ? nullptr
            : madeBySummary != possible.end()
                ? &*madeBySummary
                : &*std::max_element(possible.begin(), possible.end(), largestInSize);
        if (!payable.empty() &&
            !(paidBefore && grandTotal &&
              std::all_of(payable.begin(), payable.end(), [&](const FieldValue& p) {
                  return amountOf(p).magnitude() < amountOf(*grandTotal).magnitude();
              }))) {
            candidates["total"] = {*std::max_element(
                payable.begin(), payable.end(), [](const FieldValue& a, const FieldValue& b) {
                    return Confidence::isBelow(a.confidence, b.confidence);
                })};
        } else if (grandTotal) {
            candidates["total"] = {*grandTotal};
        }
        // A net label whose figure the scan lost ("SUB TOTAL 10 00") takes
        // no figure of the cash handed over or the change below it.
        std::vector<AmountToken> untendered;
        std::copy_if(amounts.begin(), amounts.end(), std::back_inserter(untendered),
                     [&](const AmountToken& token) { return !isTender(token, lines); });
        const std::vector<FieldValue> net = concatenated(
            amountCandidates(Labels::net, netExclusions(), lines, untendered, 0.93, false, false),
            columnValue(Labels::netColumn, lines, untendered, 0.93, false));
        static const std::string notVAT =
            Labels::vatExclusions() + "|" + std::string(Labels::stayTaxes);
        // Cash handed over less the change given back is what was paid: it
        // confirms the total printed as that amount, stands for a total the
        // scan lost, and, when change was given, outweighs a total read
        // otherwise (the exact sum beside a rounded one, a digit misread).
        std::optional<FieldValue> paid = tenderedLessChange(lines, amounts);
        if (paid) {
            // Till receipts name their tax GST or SST.
            static const std::string taxWords =
                std::string(Labels::vat) + "|" + std::string(Labels::salesTaxes);
            const std::vector<FieldValue> taxes =
                amountCandidates(taxWords, notVAT, lines, amounts, 0.92, false, false, false);
            const Decimal amountPaid = amountOf(*paid);
            const std::vector<FieldValue> printed = concatenated(payable, totals);
            const auto same = std::find_if(printed.begin(), printed.end(), [&](const FieldValue& v) {
                return amountOf(v) == amountPaid;
            });
            // A total printed twice (a subtotal equal to it, the total before
            // and after an adjustment of nothing, the net and the VAT or the
            // tax summary's rows adding up to it) is read right more surely
            // than the change, whose misread digit would move the difference.
            const bool confirmed = [&] {
                if (candidates["total"].empty()) {
                    return false;
                }
                const Decimal chosen = amountOf(candidates["total"].front());
                const auto isChosen = [&](const FieldValue& v) { return amountOf(v) == chosen; };
                // The exact sum and the total rounded for cash ("Total Sales
                // 127.37", "Total After Adj 127.35") are one total printed
                // twice, when the difference is not a rounding of it.
                const Decimal step = Decimal(5).timesPowerOfTen(-2);
                const auto withinARounding = [&](const FieldValue& v) {
                    return (amountOf(v) - chosen).magnitude() < step;
                };
                const bool paidApart = !((amountPaid - chosen).magnitude() < step);
                // A net and a VAT read under their labels that make it.
                const bool madeOfNetAndVAT =
                    std::any_of(net.begin(), net.end(), [&](const FieldValue& n) {
                        return std::any_of(taxes.begin(), taxes.end(), [&](const FieldValue& v) {
                            return amountOf(v) < amountOf(n) && !amountOf(v).isNegative() &&
                                   amountOf(n) + amountOf(v) == chosen;
                        });
                    });
                // The total rounded for cash on a line whose label was read
                // as the rounding's alone ("Rounding RM 72,75" for "Total
                // after rounding", under "Total Sales 72.74") is the total
                // printed again; the adjustment itself is a few cents.
                const auto roundedOnItsLine = [&] {
                    const std::vector<FieldValue> roundings = amountCandidates(
                        roundingLabels, std::nullopt, lines, amounts, 0.9, false, false, false);
                    return std::any_of(
                        roundings.begin(), roundings.end(), [&](const FieldValue& v) {
                            return !(amountOf(v).magnitude() < Decimal(1)) && withinARounding(v);
                        });
                };
                return std::count_if(printed.begin(), printed.end(), isChosen) +
                               std::count_if(net.begin(), net.end(), isChosen) >=
                           2 ||
                       (paidApart &&
                        std::count_if(printed.begin(), printed.end(), withinARounding) >= 2) ||
                       (paidApart && roundedOnItsLine()) || madeOfNetAndVAT ||
                       summaryMakes(lines, amounts, chosen);
            }();
            // Cash that falls short of the labelled total cannot have paid
            // it: its figure was misread, not the total's.
            const bool cashShort = !candidates["total"].empty() && cash &&
                                   *cash < amountOf(candidates["total"].front()).magnitude();
            // Cents apart the wrong way for a rounding (the total in five
            // hundredths, the difference not), the cash or the change was
            // misread, not the total.
            const bool roundedTotalKept =
                !candidates["total"].empty() &&
                roundedForCash(amountPaid, amountOf(candidates["total"].front()), Decimal(1));
            // Cash and change a rounding apart from the total, the rounding
            // printed among the payment's lines, confirm the total as read.
            const bool roundedPayment =
                !candidates["total"].empty() &&
                roundsThePayment(lines, amounts,
                                 amountPaid - amountOf(candidates["total"].front()));
            const bool gainedAFigure =
                !candidates["total"].empty() && cash &&
                cashGainedAFigure(*cash, amountPaid,
                                  amountOf(candidates["total"].front()).magnitude());
            // Cash handed over that is the total itself paid it exactly: the
            // change read beside it was misread ("Payment : 104.00", "Change
            // Due : 5.00" for 0.00).
            const bool paidExactly = !candidates["total"].empty() && cash &&
                                     !(money->page == candidates["total"].front().page &&
                                       money->bbox == candidates["total"].front().bbox) &&
                                     *cash == amountOf(candidates["total"].front()).magnitude();
            if (same != printed.end()) {
                candidates["total"] = {*same};
            } else if (candidates["total"].empty() ||
                       (!confirmed && !cashShort && !roundedTotalKept && !roundedPayment &&
                        !gainedAFigure && !paidExactly &&
                        (changeGiven || amountPaid > amountOf(candidates["total"].front())))) {
                candidates["total"] = {*paid};
            }
        }
        // Cash handed over without change, cents from a total that is not in
        // five hundredths and itself in them, on a receipt that prints a cash
        // rounding, is that total rounded: what was paid.
        if (!paid && !candidates["total"].empty()) {
            auto tendered = cashWithoutChange(lines, amounts);
            static const Pattern& rounds = Pattern::shared(labelPattern(roundingLabels));
            const Decimal exact = amountOf(candidates["total"].front());
            const Decimal given = tendered ? amountOf(*tendered).magnitude() : Decimal();
            if (tendered && roundedForCash(exact, given, Decimal(5).timesPowerOfTen(-2)) &&
                std::any_of(lines.begin(), lines.end(),
                            [](const ExLine& line) { return rounds.foundIn(line.text); })) {
                tendered->text = given.text();
                candidates["total"] = {std::move(*tendered)};
            }
        }
        // Every total read stays a way of reading the field when net and VAT
        // do not add up to the one chosen.
        readings["total"] = concatenated(candidates["total"], concatenated(labelled, column));
        if (paid) {
            readings["total"].push_back(*paid);
        }

        candidates["net"] = net;

        const std::set<std::string> dense = denseRowKeys(material);
        std::vector<FieldValue> vat =
            amountCandidates(Labels::vat, notVAT, lines, amounts, 0.92, false, false, false);
        const std::vector<FieldValue>& total = candidates["total"];
        std::erase_if(vat, [&](const FieldValue& value) {
            const bool isTotal = std::any_of(total.begin(), total.end(), [&](const FieldValue& t) {
                return t.page == value.page && t.bbox == value.bbox;
            });
            const std::string key =
                rowKey(value.page.value_or(0), value.bbox ? value.bbox->midY() : -1.0);
            return isTotal || dense.contains(key);
        });
        vat = concatenated(std::move(vat),
                           columnValue(Labels::vatColumn, lines, amounts, 0.92, false));
        const FieldValue* firstTotal = total.empty() ? nullptr : &total.front();
        std::erase_if(vat, [&](const FieldValue& value) {
            return !sameCurrency(value, firstTotal, material.amounts);
        });
        candidates["vat"] = std::move(vat);
    }
    // A subtotal that says it includes the tax is what was paid when the
    // scan lost the total's own line ("SUB TOTAL (INCL. GST) 35.40" over a
    // "TOTAL" read as specks).
    if (extraction.kind != "payout" && candidates["total"].empty()) {
        std::vector<FieldValue> included =
            amountCandidates(Labels::subtotalIncludingTax, std::nullopt, lines,
                             payingAmounts(amounts, lines), 0.88, false, true);
        std::erase_if(included, [](const FieldValue& value) {
            return amountOf(value).isNegative() || amountOf(value).isZero();
        });
        if (!included.empty()) {
            candidates["total"] = {included.front()};
        }
    }
    // What a card was charged on a till's slip is what the slip totals: it
    // stands for a total whose figures the scan lost, and for one read
    // without its cents ("Total: 2" over "Visa 5047: 43.59").
    if (extraction.kind == "receipt") {
        if (const std::optional<FieldValue> charged = cardCharge(lines, amounts)) {
            std::vector<FieldValue>& read = candidates["total"];
            const AmountToken* token = read.empty() ? nullptr : tokenOf(read.front(), amounts);
            if (read.empty() ||
                (token && token->decimals == 0 && amountOf(read.front()) < amountOf(*charged))) {
                read = {*charged};
            }
        }
    }
    const auto total = candidates.find("total");
    if (total == candidates.end() || total->second.empty()) {
        // Without a label, a whole figure recognition read with little
        // confidence (a speck at the page's edge read as "$ 4") is no ground
        // either. A figure with its cents is an amount the page prints: on a
        // coarse scan the totals block, whose label is the word most often
        // garbled, reads with as little confidence as a speck. Nor is a
        // figure printed above that block, in the shop's address or among
        // its items, the amount paid, unless it is the one item's.
        std::vector<AmountToken> payment = inTotalsBlock(payingAmounts(amounts, lines), lines, material.dates);
        std::erase_if(payment, [](const AmountToken& token) {
            return token.line->conf < 0.5 && token.decimals == 0;
        });
        if (auto structural = structuralTotal(payment, document)) {
            candidates["total"] = {std::move(*structural)};
        }
    }
    auto rate = vatRate(lines);
    if (!rate) {
        rate = vatRateFromColumn(lines);
    }
    if (rate) {
        extraction.fields.insert_or_assign("vat_rate", std::move(*rate));
    }
}

void gatherDates(Candidates& candidates, const Material& material, const TextDocument& document,
                 const ExtractionContext& ctx) {
    std::vector<DateToken> kept;
    for (const auto& date : material.dates) {
        if (!isOtherDate(date, material.lines)) {
            kept.push_back(date);
        }
    }
    // A document is not issued in years to come, though a due date or a
    // contract's end may be: only the dates that may be the issue date
    // have a year misread far ahead mended.
    const std::vector<DateToken> yearsMended =
        misreadYearsMended(kept, material.recognised, ctx.today);
    std::vector<FieldValue> issue = concatenated(
        dateCandidates(Labels::issueDate, Labels::issueDateSkip, material.lines, kept, 0.94),
        datelineCandidates(kept));
    candidates["due_date"] =
        dateCandidates(Labels::dueDate, std::nullopt, material.lines, material.dates, 0.93);

    // The figure a due date was read from (under a "Due" heading) is not
    // the issue date, while another date is left to be.
    const auto isDue = [&](const DateToken& date) {
        return std::any_of(candidates["due_date"].begin(), candidates["due_date"].end(),
                           [&](const FieldValue& due) {
                               return due.page == date.line->page && due.bbox == date.box();
                           });
    };
    if (issue.empty() && !std::all_of(kept.begin(), kept.end(), isDue)) {
        std::erase_if(kept, isDue);
    }
    if (issue.empty() && !kept.empty()) {
        // A date its line names as the delivery's, the order's or the
        // shipping's is taken only when no other is left: the issue date's
        // own label, the word a scan garbles most, may be all that was lost
        // ("اتتاريخ- 2025/02/21" under "تاريخ التسليم 2025/02/11").
        const Pattern& another = Pattern::shared(Labels::issueDateSkip);
        std::vector<DateToken> unnamed;
        std::copy_if(kept.begin(), kept.end(), std::back_inserter(unnamed),
                     [&](const DateToken& date) {
                         return !another.foundIn(lastCharacters(
                             std::string_view(date.line->text).substr(0, date.range.start), 24));
                     });
        const std::vector<DateToken>& left = unnamed.empty() ? kept : unnamed;
        // Unlabelled, a date printed with the time of day after it is the
        // moment of the sale a till records, unless its year was misread
        // past next year; failing that, the date in the upper half of the
        // first page is most likely the issue date.
        static const Pattern timeAfter("^\\s*[-/.]?\\s*\\d{1,2}:\\d{2}");
        const double half = document.pages.empty() ? 0 : document.pages.front().height_pt / 2;
        const auto timed = std::find_if(left.begin(), left.end(), [&](const DateToken& date) {
            return date.line->page == 0 && date.date.year() <= ctx.today.year() + 1 &&
                   timeAfter.foundIn(std::string_view(date.line->text).substr(date.range.end));
        });
        const auto upper = std::find_if(left.begin(), left.end(), [&](const DateToken& date) {
            return date.line->page == 0 && date.line->bbox.midY() > half;
        });
        const DateToken& date = timed != left.end()   ? *timed
                                : upper != left.end() ? *upper
                                                      : left.front();
        issue.push_back(FieldValue{.name = "doc_date",
                                   .text = date.date.iso(),
                                   .date = date.date,
                                   .confidence = 0.62,
                                   .method = FieldValue::Method::parser,
                                   .page = date.line->page,
                                   .bbox = date.box(),
                                   .source = date.line->text});
    }
    // A year set by a figure guessed is the reader's to confirm.
    for (FieldValue& value : issue) {
        const bool guessed = std::any_of(
            yearsMended.begin(), yearsMended.end(), [&](const DateToken& date) {
                return value.date == date.date && value.page == date.line->page &&
                       value.bbox == date.box();
            });
        if (guessed) {
            value.confidence = std::min(value.confidence, 0.5);
        }
    }
    if (issue.empty() && ctx.messageDate) {
        issue.push_back(FieldValue{.name = "doc_date",
                                   .text = ctx.messageDate->iso(),
                                   .date = ctx.messageDate,
                                   .confidence = 0.4,
                                   .method = FieldValue::Method::rule,
                                   .source = "email date"});
    }
    candidates["doc_date"] = std::move(issue);
}

// Whether the document prints VAT at all: a rate or an amount of VAT was
// read, or a VAT word stands on a line that neither labels an identifier with
// it nor says that no VAT is charged, or a net or total names the tax it
// excludes or includes.
bool printsVAT(const Extraction& extraction, const Material& material) {
    static const Pattern& word = Pattern::shared(
        labelPattern(std::string(Labels::vat) +
                     "|ttc|hors taxes?|h\\.t\\.?|(?:incl|excl)\\.? (?:vat|tax)|netto|brutto|base "
                     "imponible|imponibile|base ht|taxable (?:amount|value)|grondslag|base "
                     "tribut[aá]vel"));
    static const Pattern& notVAT = Pattern::shared(
        labelPattern(std::string(Labels::vatIdentifier) + "|" + std::string(Labels::vatNone)));
    if (extraction.fields.contains("vat") || extraction.fields.contains("vat_rate")) {
        return true;
    }
    return std::any_of(material.lines.begin(), material.lines.end(), [](const ExLine& line) {
        const std::vector<TextRange> excluded = matchesFromEveryWord(notVAT, line.text);
        const std::vector<PatternMatch> words = word.ranges(line.text);
        return std::any_of(words.begin(), words.end(), [&](const PatternMatch& match) {
            return std::none_of(excluded.begin(), excluded.end(),
                                [&](const TextRange& ex) { return ex.overlaps(match.range); });
        });
    });
}

// A percentage printed anywhere on the document at which total − net is the
// VAT of the net, as the document's rate: a rate line whose VAT word a scan
// garbled ("WA22%", "vS.19%") still shows the document charges VAT, and at
// what rate. Total − net must be that share of the net to the cent, so a
// figure before a per-cent sign is taken even glued to letters; never one
// after a digit or a digit's point, which is the tail of another figure.
std::optional<FieldValue> rateOfDifference(const Extraction& extraction, const Material& material) {
    static const Pattern percentage(
        "(?:(?<=\\p{L}\\.)|(?<![\\d.,]))(\\d{1,2}(?:[.,]\\d{1,2})?)\\s?%");
    const auto net = extraction.fields.find("net");
    const auto total = extraction.fields.find("total");
    if (net == extraction.fields.end() || total == extraction.fields.end() || !net->second.minor ||
        !total->second.minor || *total->second.minor == *net->second.minor ||
        !shareOf(*net->second.minor, *total->second.minor)) {
        return std::nullopt;
    }
    const Decimal difference = Decimal(*total->second.minor) - Decimal(*net->second.minor);
    for (const ExLine& line : material.lines) {
        for (const PatternMatch& found : percentage.ranges(line.text)) {
            std::string number(found.groupText(1, line.text));
            std::replace(number.begin(), number.end(), ',', '.');
            const std::optional<Decimal> rate = Decimal::fromText(number);
            if (!rate || rate->isZero()) {
                continue;
            }
            try {
                const Decimal expected =
                    (Decimal(*net->second.minor) * *rate).timesPowerOfTen(-2).roundedToInteger();
                if ((expected - difference).magnitude() < Decimal(2)) {
                    return FieldValue{.name = "vat_rate",
                                      .text = rate->text(),
                                      .confidence = 0.8,
                                      .method = FieldValue::Method::rule,
                                      .page = line.page,
                                      .bbox = line.box(*found.groups[1]),
                                      .source = line.text};
                }
            } catch (const DecimalError&) {
            }
        }
    }
    return std::nullopt;
}

// The rate of total − net stands for the document's only when no rate was
// read and the VAT filed is total − net, read or derived.
void fileRateOfDifference(Extraction& extraction, std::optional<FieldValue> rate) {
    const auto minor = [&](const char* name) {
        const std::optional<FieldValue> value = extraction.value(name);
        return value ? value->minor : std::nullopt;
    };
    const auto net = minor("net");
    const auto vat = minor("vat");
    const auto total = minor("total");
    if (rate && !extraction.fields.contains("vat_rate") && net && vat && total &&
        (Decimal(*net) + Decimal(*vat) - Decimal(*total)).magnitude() <= Decimal(1)) {
        extraction.fields.insert_or_assign("vat_rate", std::move(*rate));
    }
}

void removeDoubts(Extraction& extraction, std::string_view field) {
    std::erase_if(extraction.reasons, [&](const ReviewReason& reason) {
        return reason.code == "AMBIGUOUS_FIELD" && reason.field == field;
    });
    std::erase(extraction.gaps, std::string(field));
}

void applySummedVAT(Extraction& extraction, const Material& material) {
    auto summed = summedVAT(material.lines, material.amounts);
    if (!summed) {
        return;
    }
    if (const auto rate = extraction.fields.find("vat_rate"); rate != extraction.fields.end()) {
        rate->second.text = summed->rate;
    } else {
        // Rates printed only in the VAT lines still give the document's rate.
        extraction.fields.insert_or_assign("vat_rate",
                                           FieldValue{.name = "vat_rate",
                                                      .text = summed->rate,
                                                      .confidence = summed->value.confidence,
                                                      .method = FieldValue::Method::parser,
                                                      .page = summed->value.page,
                                                      .bbox = summed->value.bbox,
                                                      .source = summed->value.source});
    }
    extraction.fields.insert_or_assign("vat", std::move(summed->value));
    removeDoubts(extraction, "vat");
}

std::optional<TaxID> ownTaxID(const std::vector<TaxID>& taxIDs, const ExtractionContext& ctx) {
    if (!ctx.entityVATNumber) {
        return std::nullopt;
    }
    const std::string own = normalizedIdentifier(*ctx.entityVATNumber);
    const auto found = std::find_if(taxIDs.begin(), taxIDs.end(), [&](const TaxID& id) {
        return normalizedIdentifier(id.value) == own;
    });
    return found == taxIDs.end() ? std::nullopt : std::optional(*found);
}

FieldValue vatNumberField(const std::string& value) {
    return FieldValue{.name = "vat_number",
                      .text = value,
                      .confidence = 0.9,
                      .method = FieldValue::Method::parser,
                      .page = 0,
                      .source = value};
}

// The customer a scan names one letter away from the business's own name
// ("Atias Studio SARL" for Atlas Studio SARL) is the business, as it names
// itself: of its legal name and its name, the one read.
void ownNameAsKept(FieldValue& customer, const std::set<std::int64_t>& recognisedPages,
                   const ExtractionContext& ctx) {
    if (!customer.page || !recognisedPages.contains(*customer.page)) {
        return;
    }
    const std::string read = normalizeVendor(customer.text);
    for (const std::optional<std::string>& name :
         {ctx.entityLegalName, std::optional(ctx.entityName)}) {
        if (!name) {
            continue;
        }
        const std::string key = normalizeVendor(*name);
        if (key == read) {
            return;
        }
        if (oneMisreadAway(read, key)) {
            customer.text = *name;
            return;
        }
    }
}

void applyIssuer(Extraction& extraction, const std::vector<ExLine>& page1, const Material& material,
                 const ExtractionContext& ctx) {
    const auto counterpartyField = extraction.fields.find("counterparty");
    if (counterpartyField == extraction.fields.end() ||
        std::find(issuerKinds.begin(), issuerKinds.end(), extraction.kind) == issuerKinds.end()) {
        return;
    }
    const auto line = issuerLine(page1, counterpartyField->second, ctx);
    if (!line) {
        return;
    }
    extraction.issued = true;
    extraction.vendor = std::nullopt;
    extraction.newVendorName = std::nullopt;
    extraction.fields.insert_or_assign("vendor", FieldValue{.name = "vendor",
                                                            .text = ctx.entityName,
                                                            .confidence = 0.9,
                                                            .method = FieldValue::Method::rule,
                                                            .page = line->page,
                                                            .bbox = line->bbox,
                                                            .source = line->text});
    if (const auto own = ownTaxID(material.taxIDs, ctx)) {
        extraction.fields.insert_or_assign("vat_number", vatNumberField(own->value));
    }
}

void applyStatement(Extraction& extraction, const Material& material,
                    const ExtractionContext& ctx) {
    if (!extraction.serviceFrom) {
        if (const auto period = statementPeriod(material.lines, material.dates)) {
            extraction.serviceFrom = period->from;
            extraction.serviceTo = period->to;
            extraction.fields.insert_or_assign(
                "service_period", FieldValue{.name = "service_period",
                                             .text = period->from.iso() + "/" + period->to.iso(),
                                             .confidence = 0.9,
                                             .method = FieldValue::Method::parser,
                                             .page = period->line.page,
                                             .bbox = period->line.bbox,
                                             .source = period->line.text});
        }
    }
    const auto period = extraction.fields.find("service_period");
    if (!extraction.serviceTo || period == extraction.fields.end()) {
        return;
    }
    const LocalDate end = *extraction.serviceTo;
    const auto date = extraction.fields.find("doc_date");
    if (date != extraction.fields.end() && date->second.date && end <= *date->second.date &&
        *date->second.date <= ctx.today) {
        return;
    }
    const FieldValue periodEnd{.name = "doc_date",
                               .text = end.iso(),
                               .date = end,
                               .confidence = 0.9,
                               .method = FieldValue::Method::parser,
                               .page = period->second.page,
                               .bbox = period->second.bbox,
                               .source = "end of period: " + period->second.source};
    extraction.fields.insert_or_assign("doc_date", periodEnd);
    removeDoubts(extraction, "doc_date");
}

void filePaymentTerms(Extraction& extraction, const Material& material) {
    static const Pattern terms(Lexicon::paymentTerms);
    for (const auto& line : material.lines) {
        if (const auto match = terms.first(line.text)) {
            extraction.fields.insert_or_assign(
                "payment_terms", FieldValue{.name = "payment_terms",
                                            .text = std::string(match->range.of(line.text)),
                                            .confidence = 0.85,
                                            .method = FieldValue::Method::parser,
                                            .page = line.page,
                                            .bbox = line.box(match->range),
                                            .source = line.text});
            return;
        }
    }
}

std::vector<TaxID> treatmentTaxIDs(const Extraction& extraction, const Material& material,
                                   const std::optional<EInvoice>& eInvoice) {
    std::vector<TaxID> ids = material.ownFreeTaxIDs;
    if (!extraction.issued && eInvoice && eInvoice->sellerVATNumber) {
        const auto seller = Identifiers::taxIDs(Fold::digits(*eInvoice->sellerVATNumber));
        if (!seller.empty()) {
            ids.insert(ids.begin(), seller.front());
        }
    }
    return ids;
}

} // namespace

const std::set<std::string, std::less<>>& moneyKinds() {
    static const std::set<std::string, std::less<>> kinds = {"invoice", "receipt", "credit_note",
                                                             "payout"};
    return kinds;
}

const std::string& Labels::noTotals() {
    static const std::string joined = std::string(totalExclusions) + "|" + std::string(totalOfVAT);
    return joined;
}

const std::string& Labels::vatExclusions() {
    static const std::string joined = std::string(totalExclusions) + "|" +
                                      std::string(Labels::net) + "|" +
                                      std::string(totalIncludingVAT) + "|" +
                                      std::string(vatIdentifier) + "|" + std::string(vatNone);
    return joined;
}

void fileCandidates(Extraction& extraction, const Candidates& candidates) {
    for (const auto& [name, list] : candidates) {
        auto picked = pick(list);
        if (!picked) {
            continue;
        }
        FieldValue& value = picked->value;
        if (picked->second) {
            const double difference = value.confidence - picked->second->confidence;
            if (Confidence::isAtMost(difference, 0.05) && value.method == picked->second->method) {
                extraction.reasons.push_back(
                    {.code = "AMBIGUOUS_FIELD",
                     .text = "Found two possible values for " + display(name) + ".",
                     .field = name,
                     .page = value.page});
                extraction.gaps.push_back(name);
            }
            if (Confidence::isAtMost(difference, 0.1)) {
                value.confidence = Confidence::adjusted(value.confidence, -0.15);
            }
        }
        extraction.fields.insert_or_assign(name, std::move(value));
    }
}

void lowerWeakPages(Extraction& extraction, const TextDocument& document) {
    std::set<std::int64_t> weak;
    for (const auto& page : document.pages) {
        if (page.source == TextPage::Source::ocr && Confidence::isBelow(page.mean_conf, 0.7)) {
            weak.insert(page.index);
        }
    }
    for (auto& [name, value] : extraction.fields) {
        if (value.page && weak.contains(*value.page) && value.source != EInvoice::source) {
            value.confidence = Confidence::adjusted(value.confidence, -0.2);
        }
    }
}

// An amount read through a decimal mark that recognition printed as the
// grouping one ("5.708.35") rests on mending that mark: it is less sure, and
// flagged for review.
void lowerMisreadMarks(Extraction& extraction, const std::vector<AmountToken>& amounts) {
    for (const std::string_view name : {"net", "vat", "total"}) {
        const auto found = extraction.fields.find(name);
        if (found == extraction.fields.end()) {
            continue;
        }
        const AmountToken* token = tokenOf(found->second, amounts);
        if (!token || !token->markMisread) {
            continue;
        }
        FieldValue& value = found->second;
        value.confidence = Confidence::adjusted(value.confidence, -0.2);
        flagLowConfidence(extraction, name, value.page);
    }
}

namespace {

// The extraction, telling `proposed` (when given) the names a new vendor's
// name was weighed from.
Extraction extracted(const TextDocument& given, std::string_view kind,
                     const ExtractionContext& context, const std::optional<EInvoice>& eInvoice,
                     std::vector<VendorCandidate>* proposed) {
    const std::optional<TextDocument> mended = recognisedArabicMended(given);
    const std::optional<TextDocument> decimals = recognisedDecimalsJoined(mended ? *mended : given);
    const TextDocument& recognised = decimals ? *decimals : mended ? *mended : given;
    const std::optional<TextDocument> cut = recognisedRowsCut(recognised);
    std::map<std::int64_t, double> drifts;
    const std::optional<TextDocument> level = rowsLevelled(cut ? *cut : recognised, drifts);
    const TextDocument& document = level ? *level : cut ? *cut : recognised;
    Extraction extraction{std::string(kind)};
    const Material material = read(document, context);
    // Names are read on the page as recognised: they weigh the type sizes and
    // places of whole lines, which levelling rows does not mend.
    const TextDocument& printed = cut ? *cut : recognised;
    const std::vector<ExLine> namePage = level ? firstPageLines(printed) : material.page1;
    const TextPage* firstPage = printed.pages.empty() ? nullptr : &printed.pages.front();

    identifyVendor(extraction, namePage, firstPage, material.ownFreeTaxIDs, material.ibans,
                   context, proposed);

    Candidates candidates;
    Candidates readings;
    const bool money = moneyKinds().contains(extraction.kind);
    if (money) {
        gatherAmounts(extraction, candidates, readings, material, document);
    }
    candidates["doc_number"] =
        docNumberCandidates(material.page1, material.ownFreeTaxIDs, material.ibans);
    gatherDates(candidates, material, document, context);
    servicePeriod(extraction, material.lines, material.dates);

    fileCandidates(extraction, candidates);
    if (const auto issued = extraction.fields.find("doc_date");
        !extraction.fields.contains("due_date") && issued != extraction.fields.end() &&
        issued->second.date) {
        if (auto due = dueFromTerms(material.lines, *issued->second.date)) {
            extraction.fields.insert_or_assign("due_date", std::move(*due));
        }
    }

    if (extraction.kind == "payout") {
        if (const auto total = extraction.fields.find("total"); total != extraction.fields.end()) {
            FieldValue net = total->second;
            net.name = "net";
            extraction.fields.insert_or_assign("net", std::move(net));
        }
    } else if (money) {
        applySummedVAT(extraction, material);
    }
    std::optional<FieldValue> customer = counterparty(namePage);
    if (!customer && extraction.kind != "receipt") {
        // Many documents print the customer's address block without a label;
        // a till's slip prints only its own heading and its lines.
        customer = unlabelledCounterparty(namePage, firstPage ? firstPage->height_pt : 842,
                                          extraction.value("vendor"), context);
    }
    if (customer) {
        ownNameAsKept(*customer, material.recognised, context);
        extraction.fields.insert_or_assign("counterparty", std::move(*customer));
    }
    applyIssuer(extraction, namePage, material, context);
    if (extraction.kind == "statement") {
        applyStatement(extraction, material, context);
    }

    decideCurrency(extraction, material.amounts, context, textOffAddresses(material.lines),
                   material.sellerCountry);
    convertAmounts(extraction, material.amounts);
    readRounding(extraction, material.lines, material.amounts);
    if (const auto totals = readings.find("total"); totals != readings.end()) {
        preferRoundedTotal(extraction, totals->second);
    }
    roundedOnTheRoundingLine(extraction, material.lines, material.amounts);
    roundedAtAnUnreadRounding(extraction, material.lines, material.amounts);
    roundedByTheRoundingRead(extraction, material.amounts);
    minusLostOnACreditNote(extraction, material.recognised);
    if (money && extraction.kind != "payout") {
        for (const auto& [name, list] : candidates) {
            if (!readings.contains(name)) {
                readings[name] = list;
            }
        }
        preferAddingUp(extraction, readings, material.amounts, material.recognised);
        if (auto vat = includedVAT(extraction, material.lines)) {
            extraction.fields.insert_or_assign("vat", std::move(*vat));
        }
        subtotalIncludingTheVAT(extraction);
    }
    placeCurrencyAtTotal(extraction, material.amounts);

    if (!extraction.issued && !material.ownFreeTaxIDs.empty()) {
        extraction.fields.insert_or_assign("vat_number",
                                           vatNumberField(material.ownFreeTaxIDs.front().value));
    }
    if (!material.ibans.empty()) {
        const std::string& iban = material.ibans.front();
        extraction.fields.insert_or_assign("iban", FieldValue{.name = "iban",
                                                              .text = iban,
                                                              .confidence = 0.95,
                                                              .method = FieldValue::Method::parser,
                                                              .page = 0,
                                                              .source = iban});
    }
    filePaymentTerms(extraction, material);

    if (eInvoice) {
        applyEInvoice(*eInvoice, extraction, material.lines, material.amounts, material.dates,
                      !material.lines.empty(), context);
    }
    // The e-invoice may have changed the kind.
    if (moneyKinds().contains(extraction.kind) || eInvoice) {
        std::optional<FieldValue> rate = rateOfDifference(extraction, material);
        crossCheck(extraction, eInvoice.has_value() || printsVAT(extraction, material) || rate);
        fileRateOfDifference(extraction, std::move(rate));
    } else {
        for (const std::string_view key : amountKeys) {
            if (const auto found = extraction.fields.find(key); found != extraction.fields.end()) {
                extraction.fields.erase(found);
            }
        }
    }
    checkDates(extraction, context);
    vatTreatment(extraction, material.text, treatmentTaxIDs(extraction, material, eInvoice),
                 context);
    lowerWeakPages(extraction, document);
    lowerMisreadMarks(extraction, material.amounts);
    thresholds(extraction);
    // The boxes of the values read on levelled rows go back where the page
    // prints them.
    for (auto& [name, value] : extraction.fields) {
        if (value.page && value.bbox && name != "vendor" && name != "counterparty") {
            if (const auto drift = drifts.find(*value.page); drift != drifts.end()) {
                const auto pageIndex = *value.page;
                const auto page =
                    std::find_if(document.pages.begin(), document.pages.end(),
                                 [&](const TextPage& p) { return p.index == pageIndex; });
                const double middle = page == document.pages.end() ? 0 : page->width_pt / 2;
                value.bbox = levelled(*value.bbox, -drift->second, middle);
            }
        }
    }
    return extraction;
}

} // namespace

Extraction extract(const TextDocument& given, std::string_view kind,
                   const ExtractionContext& context, const std::optional<EInvoice>& eInvoice) {
    return extracted(given, kind, context, eInvoice, nullptr);
}

std::vector<VendorCandidate> proposedVendors(const TextDocument& document, std::string_view kind,
                                             const ExtractionContext& context) {
    std::vector<VendorCandidate> proposed;
    extracted(document, kind, context, std::nullopt, &proposed);
    return proposed;
}

} // namespace rz::Extractor
