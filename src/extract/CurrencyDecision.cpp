/*
 * Settles which single currency a document's amounts are in and writes it, with its confidence, to
 * the extraction. Evidence runs from the marks on the amounts, through words and headings on the
 * page, down to the country of the vendor or seller. The two mending functions repair misread
 * marks in a copy of the lines, and the headed currencies fill in amounts that carry no mark; both
 * feed the decision, so their results count only if they come before it. Converting amounts to
 * minor units needs the decided currency and does nothing without one. Fields and amount tokens
 * are tied together by page and box, so a field that has no place on a page has no token either.
 */
#include "extract/CurrencyDecision.h"

#include "core/MoneyFormat.h"
#include "extract/AmountCandidates.h"
#include "extract/AmountUnits.h"
#include "extract/CurrencyWords.h"
#include "extract/LineText.h"
#include "extract/SellerCountry.h"
#include "ocr/Fold.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <array>
#include <set>

namespace rz::Extractor {
namespace {

// Whether a bare "$" may stand for this currency, which is how the callers narrow their choice
// once a dollar sign is ambiguous.
bool isDollar(const Currency& currency) {
    const auto codes = AmountParser::dollarCodes();
    return std::find(codes.begin(), codes.end(), currency.code()) != codes.end();
}

// Null both when the field is absent and when no token stands at its place, as with a derived
// value. The pointer leads into `amounts`, so it lasts only as long as that vector is left
// unresized.
const AmountToken* tokenOfField(const Extraction& extraction, std::string_view name,
                                const std::vector<AmountToken>& amounts) {
    const auto found = extraction.fields.find(name);
    return found == extraction.fields.end() ? nullptr : tokenOf(found->second, amounts);
}

struct Decision {
    Currency currency;
    double confidence;
};

// The currency with the most votes; a tie goes to the one voted for first.
// A currency without minor units (the yen, the won) gets no vote when the
// total prints cents that are not nothing: a total in it has none, and its
// sign read in an item's line ("¥" for the "x" of "500PKTS x 1300") would
// cut the cents off the total.
std::optional<Currency> vote(const std::vector<AmountToken>& amounts, bool dollarsOnly,
                             const AmountToken* total) {
    // The total's decimals count only when its fraction is not zero. A total of 12.50 gives 2,
    // which shuts out a currency with 0 minor units; a total of 1300.00 gives 0 and shuts out
    // none.
    const std::int64_t cents =
        total && !(total->value - total->value.roundedToInteger()).isZero() ? total->decimals : 0;
    // A vector rather than a map, because it keeps the order in which currencies were first met,
    // and the tie rule rests on that order.
    std::vector<std::pair<Currency, int>> tally;
    for (const auto& token : amounts) {
        if (!token.currency || (dollarsOnly && !isDollar(*token.currency)) ||
            token.currency->minorUnits() < cents) {
            continue;
        }
        const auto held = std::find_if(tally.begin(), tally.end(), [&](const auto& entry) {
            return entry.first == *token.currency;
        });
        if (held == tally.end()) {
            tally.emplace_back(*token.currency, 1);
        } else {
            ++held->second;
        }
    }
    if (tally.empty()) {
        return std::nullopt;
    }
    // `max_element` returns the first of equal entries, so two votes for EUR and two for USD give
    // the one that entered the tally first.
    const auto best =
        std::max_element(tally.begin(), tally.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return best->first;
}

// Answers for three dollar countries and leaves the others to fromSellerCountry. The caller asks
// it once some amount carries a bare "$", so a US vendor alone does not make unmarked figures
// dollars at this step.
std::optional<Currency> fromVendorCountry(const Extraction& extraction) {
    if (!extraction.vendor || !extraction.vendor->country) {
        return std::nullopt;
    }
    const std::string& country = *extraction.vendor->country;
    if (country == "US") {
        return Currency::usd();
    }
    if (country == "CA" || country == "AU") {
        return Currency::fromCode(country == "CA" ? "CAD" : "AUD");
    }
    return std::nullopt;
}

// The seller's country, when the page names no currency: the dollar or peso
// of its country for a bare "$", its country's currency for figures without
// any mark. A vendor already known tells its country better than the page.
std::optional<Currency> fromSellerCountry(const Extraction& extraction,
                                          const std::vector<AmountToken>& amounts,
                                          const std::optional<std::string>& sellerCountry) {
    const std::optional<std::string> country = extraction.vendor && extraction.vendor->country
                                                   ? extraction.vendor->country
                                                   : sellerCountry;
    if (!country) {
        return std::nullopt;
    }
    const std::optional<Currency> currency = currencyOfCountry(*country);
    // The total's own mark says whether a bare dollar is to be read; a "$"
    // misread in an item's line ("150$") says nothing of the total's.
    const AmountToken* total = tokenOfField(extraction, "total", amounts);
    // With a total token its mark alone decides; without one, a bare dollar on any amount is
    // enough.
    const bool ambiguous =
        total ? total->dollarAmbiguous
              : std::any_of(amounts.begin(), amounts.end(),
                            [](const AmountToken& token) { return token.dollarAmbiguous; });
    // A bare "$" rules out a country whose currency is not printed with that sign: better no
    // currency than one the mark contradicts.
    if (!currency || (ambiguous && !printedWithDollarSign(*currency))) {
        return std::nullopt;
    }
    return currency;
}

// Tries the evidence from strongest to weakest and returns at the first that answers: the total's
// own mark, the vote of all amounts, currency words, the vendor's country, then the seller's.
// Nothing is returned when none of them answers.
std::optional<Decision> decide(const Extraction& extraction,
                               const std::vector<AmountToken>& amounts, std::string_view pageText,
                               const std::optional<std::string>& sellerCountry) {
    const std::optional<Currency> textWords = currencyFromWords(pageText);
    const AmountToken* total = tokenOfField(extraction, "total", amounts);
    // Speaks of the total alone. When set, it confines both the vote and the words to dollar
    // currencies, so a "$" total among amounts marked in euros does not become euros.
    const bool ambiguous = total && total->dollarAmbiguous;

    if (total && total->currency) {
        return Decision{*total->currency, 0.97};
    }
    if (const auto voted = vote(amounts, ambiguous, total)) {
        return Decision{*voted, 0.9};
    }
    // Joins the lines that print amounts, since a currency word beside a figure says more than one
    // elsewhere on the page. A line goes in once for each of its amounts.
    std::string lineTexts;
    for (const auto& token : amounts) {
        if (!lineTexts.empty()) {
            lineTexts += ' ';
        }
        lineTexts += token.line->text;
    }
    // The page's words are a fallback for when the amounts' lines name no currency; they do not
    // compete with what those lines name.
    std::optional<Currency> words = currencyFromWords(lineTexts);
    if (!words) {
        words = textWords;
    }
    if (words && (!ambiguous || isDollar(*words))) {
        return Decision{*words, 0.88};
    }
    // Wider than `ambiguous` above: a bare dollar on any amount, not just on the total, lets the
    // vendor's country speak.
    const bool anyAmbiguous =
        std::any_of(amounts.begin(), amounts.end(),
                    [](const AmountToken& token) { return token.dollarAmbiguous; });
    if (anyAmbiguous) {
        if (const auto country = fromVendorCountry(extraction)) {
            return Decision{*country, 0.9};
        }
    }
    if (const auto country = fromSellerCountry(extraction, amounts, sellerCountry)) {
        return Decision{*country, 0.85};
    }
    return std::nullopt;
}

// The mark a label names its amount's currency by: the one nearest the
// amount, when the label names one currency only.
std::optional<CurrencyMark> labelMark(std::string_view label) {
    const std::vector<CurrencyMark> marks = currencyMarks(label);
    // Comparing each mark with the last is enough to find a second currency. "EUR (€)" agrees and
    // gives its last mark; "EUR / USD" gives nothing, as it does not say which one is meant.
    if (marks.empty() || std::any_of(marks.begin(), marks.end(), [&](const CurrencyMark& mark) {
            return mark.currency != marks.back().currency;
        })) {
        return std::nullopt;
    }
    return marks.back();
}

std::size_t wordCount(std::string_view text) {
    static const Pattern word("\\S+");
    return word.ranges(text).size();
}

// What the lines of a document print that headings are read from: each
// line's marks, and whether it prints an amount.
struct Headings {
    // Both vectors run parallel to the document's lines: entry `at` belongs to line `at`.
    std::vector<std::vector<CurrencyMark>> marks;
    std::vector<bool> printsAmount;
};

Headings headingsOf(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts) {
    Headings headings;
    headings.printsAmount.assign(lines.size(), false);
    for (const ExLine& line : lines) {
        // A line of more than ten words is taken for running text and not for a heading, so its
        // marks are left out. It still gets an empty entry, or the later lines would be out of
        // step.
        headings.marks.push_back(wordCount(line.text) > 10 ? std::vector<CurrencyMark>()
                                                           : currencyMarks(line.text));
    }
    // Lines are matched by page and index, not by address, so the tokens' lines need not be the
    // same objects as those in `lines`.
    std::set<std::pair<std::int64_t, std::int64_t>> printing;
    for (const AmountToken& token : amounts) {
        printing.emplace(token.line->page, token.line->index);
    }
    for (std::size_t at = 0; at < lines.size(); ++at) {
        headings.printsAmount[at] = printing.contains({lines[at].page, lines[at].index});
    }
    return headings;
}

// The label level with an amount that stands alone in its column: the
// nearest line to its left, from the amount with cents it prints last.
std::optional<Currency> rowLabelCurrency(const AmountToken& token,
                                         const std::vector<ExLine>& lines) {
    const ExLine* nearest = rowLabel(token, lines);
    if (!nearest) {
        return std::nullopt;
    }
    std::string_view text = nearest->text;
    // Cuts the label after its last figure with cents and whatever is attached to it. In "Net EUR
    // 100,00 VAT CHF" that leaves "VAT CHF" and so CHF; uncut, the two currencies would disagree
    // and give nothing.
    static const Pattern amount(std::string(figureWithCents) + "\\S*\\s?");
    if (const auto found = amount.ranges(text); !found.empty()) {
        text = text.substr(found.back().range.end);
    }
    const auto mark = labelMark(text);
    return mark ? std::optional(mark->currency) : std::nullopt;
}

// The heading over an amount's column: the nearest line above that prints
// no amount and whose mark stands over it, in parentheses or at most three
// lines up.
std::optional<Currency> columnCurrency(const AmountToken& token, const std::vector<ExLine>& lines,
                                       const Headings& headings) {
    const ExLine& line = *token.line;
    const Box box = token.box();
    // Slack to either side of the amount, as headings are seldom flush with their figures: for an
    // amount 12 high, a mark may end up to 24 left of it or start up to 24 right of it.
    const double reach = 2 * box.h;
    const ExLine* heading = nullptr;
    std::optional<Currency> named;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const ExLine& other = lines[at];
        // Vertical positions grow upwards here, so a candidate's middle must lie above the top of
        // the amount's line. Once a heading is found, only a line lower than it, hence nearer the
        // amount, can replace it; the order of `lines` therefore does not matter.
        if (headings.marks[at].empty() || headings.printsAmount[at] || other.page != line.page ||
            other.bbox.midY() <= line.bbox.maxY() ||
            (heading && other.bbox.midY() >= heading->bbox.midY())) {
            continue;
        }
        // A line becomes the heading only through a mark that stands over the amount, so a nearer
        // line marking some other column does not hide one further up. For a line with its top at
        // 500 and a height of 10, an unbracketed mark's line must have its lower edge at 530 or
        // below; a bracketed mark has no such limit.
        for (const CurrencyMark& mark : headings.marks[at]) {
            const Box over = other.box(mark.range);
            if (over.maxX() >= box.x - reach && over.x <= box.maxX() + reach &&
                (mark.bracketed || line.bbox.maxY() + 3 * line.bbox.h >= other.bbox.y)) {
                heading = &other;
                named = mark.currency;
                break;
            }
        }
    }
    return named;
}

// The currencies the document names where recognition read them right:
// its amounts' marks, and the marks and words of its lines.
std::vector<Currency> namedCurrencies(const std::vector<ExLine>& lines,
                                      const std::vector<AmountToken>& amounts) {
    // Duplicates stay in, since the callers only search the list for a currency.
    std::vector<Currency> named;
    for (const AmountToken& token : amounts) {
        if (token.currency) {
            named.push_back(*token.currency);
        }
    }
    for (const ExLine& line : lines) {
        for (const CurrencyMark& mark : currencyMarks(line.text)) {
            named.push_back(mark.currency);
        }
    }
    return named;
}

} // namespace

// Finds capitals that name no currency but would if one H or N were an M, as "HXN" for "MXN".
// Returns a changed copy of the lines, or nothing when no change is accepted; the tokens in
// `amounts` still belong to the unchanged lines.
std::optional<std::vector<ExLine>> misreadMarksMended(const std::vector<ExLine>& lines,
                                                      const std::vector<AmountToken>& amounts) {
    // Capitals right before an amount with its cents, a space between at
    // most, or in parentheses as a column's heading prints its mark
    // ("Amount (RH)").
    static const Pattern markBeforeAmount(
        "(?<![\\p{L}\\d])\\p{Lu}{2,3}(?=\\s?\\d+[.,]\\d{2}(?!\\d))|(?<=\\()\\p{Lu}{2,3}(?=\\))",
        Pattern::Matching::caseSensitive);
    // Looks among the letter symbols first, then takes three letters as a currency code. Two
    // letters that are no known symbol name nothing.
    const auto markedCurrency = [](std::string_view letters) -> std::optional<Currency> {
        for (const AmountParser::Symbol& symbol : AmountParser::letterSymbols()) {
            if (symbol.mark == letters && symbol.code) {
                return Currency::fromCode(*symbol.code);
            }
        }
        return letters.size() == 3 ? Currency::fromCode(letters) : std::nullopt;
    };
    struct Mend {
        std::size_t line;
        std::size_t at;
        Currency currency;
    };
    std::vector<Mend> mends;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& text = lines[index].text;
        for (const PatternMatch& match : markBeforeAmount.ranges(text)) {
            const std::string_view letters = match.range.of(text);
            // Letters that already name a currency are left alone, so "NOK" is not tried with an
            // M.
            if (markedCurrency(letters)) {
                continue;
            }
            // Works byte by byte, which holds for UTF-8 because no byte of a multi-byte letter
            // equals H or N. One letter is changed at a time, and the first change that names a
            // currency ends the search, giving at most one mend per match.
            for (std::size_t at = 0; at < letters.size(); ++at) {
                if (letters[at] != 'H' && letters[at] != 'N') {
                    continue;
                }
                std::string read(letters);
                read[at] = 'M';
                if (const auto currency = markedCurrency(read)) {
                    mends.push_back({index, match.range.start + at, *currency});
                    break;
                }
            }
        }
    }
    if (mends.empty()) {
        return std::nullopt;
    }
    const std::vector<Currency> named = namedCurrencies(lines, amounts);
    std::optional<std::vector<ExLine>> mended;
    for (const Mend& mend : mends) {
        // A mend needs support: its currency read correctly elsewhere in the document, or at least
        // two mends that lead to it. A lone "HXN" in a document that does not otherwise name MXN
        // stays as it is.
        const bool namedElsewhere =
            std::find(named.begin(), named.end(), mend.currency) != named.end();
        const bool misreadTwice =
            std::count_if(mends.begin(), mends.end(),
                          [&](const Mend& other) { return other.currency == mend.currency; }) >= 2;
        if (!namedElsewhere && !misreadTwice) {
            continue;
        }
        // The lines are copied at the first accepted mend, so an empty result also tells the
        // caller that nothing changed.
        if (!mended) {
            mended = lines;
        }
        ExLine& line = (*mended)[mend.line];
        // One byte replaces one byte, so the positions of further mends on the line still hold.
        // The folded text is derived from the text and has to be made anew.
        line.text[mend.at] = 'M';
        line.folded = Fold::text(line.text);
    }
    return mended;
}

// Rewrites misread riyal signs beside figures as "SAR", on recognised pages that print some
// Arabic. Elsewhere two Latin letters and a bracket are too ordinary to be read as a currency
// sign.
std::optional<std::vector<ExLine>> riyalSignsMended(const std::vector<ExLine>& lines,
                                                    const std::vector<AmountToken>& amounts,
                                                    const std::set<std::int64_t>& recognised) {
    // The sign in Latin letters closed by the ر's bracket, or in Arabic with
    // a letter doubled or changed; after a figure or before one.
    static const std::string sign = "(?:(?<![\\p{L}\\d(])(?:[A-Za-z]{2}[.\\-]?|[A-Za-z][.\\-])\\)|"
                                    "(?<!\\p{L})ر[رد]\\.?س(?!\\p{L}))";
    // The sign must touch a figure, with one space between at most. The figure is matched by
    // lookaround and stays outside the range that is later replaced.
    static const Pattern misread("(?<=\\d\\s?)" + sign + "|" + sign + "(?=\\s?\\d)",
                                 Pattern::Matching::caseSensitive);
    // One Arabic letter anywhere on a recognised page admits all of that page's lines, so they
    // have to be gone through before any sign is looked for.
    std::set<std::int64_t> arabicPages;
    for (const ExLine& line : lines) {
        if (recognised.contains(line.page) && !arabicPages.contains(line.page)) {
            forEachScalar(line.text, [&](UChar32 scalar) {
                if (isArabicScalar(scalar)) {
                    arabicPages.insert(line.page);
                }
            });
        }
    }
    if (arabicPages.empty()) {
        return std::nullopt;
    }
    struct Mend {
        std::size_t line;
        TextRange range;
        bool beforeFigure;
    };
    std::vector<Mend> mends;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (!arabicPages.contains(lines[index].page)) {
            continue;
        }
        const std::string& text = lines[index].text;
        const auto figureAt = [&](std::size_t at) {
            return at < text.size() && text[at] >= '0' && text[at] <= '9';
        };
        for (const PatternMatch& match : misread.ranges(text)) {
            const std::size_t end = match.range.end;
            // Judged by what follows the sign, so a sign between two figures counts as standing
            // before the second.
            const bool before =
                figureAt(end) || (end < text.size() && text[end] == ' ' && figureAt(end + 1));
            mends.push_back({index, match.range, before});
        }
    }
    if (mends.empty()) {
        return std::nullopt;
    }
    // Two or more misread signs support each other; a single one needs SAR named somewhere in the
    // document by a mark that was read correctly.
    if (mends.size() < 2) {
        const std::vector<Currency> named = namedCurrencies(lines, amounts);
        if (std::find(named.begin(), named.end(), *Currency::fromCode("SAR")) == named.end()) {
            return std::nullopt;
        }
    }
    std::vector<ExLine> mended = lines;
    for (const Mend& mend : mends) {
        ExLine& line = mended[mend.line];
        // Three characters at least, as the pattern reads them.
        const std::string padding(mend.range.length() - 3, ' ');
        // Spaces make up the length, so later ranges on the same line still fit, and they go on
        // the side away from the figure. For "ab.)", four bytes, that gives " SAR" before a figure
        // and "SAR " after one.
        line.text.replace(mend.range.start, mend.range.length(),
                          mend.beforeFigure ? padding + "SAR" : "SAR" + padding);
        line.folded = Fold::text(line.text);
    }
    return mended;
}

// Gives each amount without a currency the one named by its own label, else by the label of its
// row, else by the heading of its column. Amounts that already have a currency are not touched.
void applyHeadedCurrencies(std::vector<AmountToken>& amounts, const std::vector<ExLine>& lines) {
    // Built at the first amount that gets as far as a column heading, then kept, as it takes a
    // pass over all lines and amounts.
    std::optional<Headings> headings;
    std::vector<std::optional<Currency>> headed(amounts.size());
    for (std::size_t at = 0; at < amounts.size(); ++at) {
        const AmountToken& token = amounts[at];
        if (token.currency) {
            continue;
        }
        // A label that names two currencies counts as naming none, and the search goes on to the
        // row and the column.
        if (const auto mark = labelMark(ownLabel(token))) {
            headed[at] = mark->currency;
        } else if (const auto row = rowLabelCurrency(token, lines)) {
            headed[at] = row;
        } else {
            if (!headings) {
                headings = headingsOf(lines, amounts);
            }
            headed[at] = columnCurrency(token, lines, *headings);
        }
    }
    for (std::size_t at = 0; at < amounts.size(); ++at) {
        AmountToken& token = amounts[at];
        // A bare "$" under a heading in euros stays undecided, since the heading contradicts the
        // printed sign; under one in CAD it becomes Canadian dollars.
        if (!headed[at] || (token.dollarAmbiguous && !isDollar(*headed[at]))) {
            continue;
        }
        token.currency = headed[at];
        // With its currency known the sign is no longer in doubt. Left set, the flag would still
        // confine the decision to dollars and send it to the vendor's country.
        token.dollarAmbiguous = false;
    }
}

// Boxes must be exactly equal, so a field keeps its token only while its page and box are those
// copied from the token. The text plays no part, which lets convertAmounts rewrite it without
// breaking the link.
const AmountToken* tokenOf(const FieldValue& value, const std::vector<AmountToken>& amounts) {
    if (!value.page || !value.bbox) {
        return nullptr;
    }
    for (const auto& token : amounts) {
        if (token.line->page == *value.page && token.box() == *value.bbox) {
            return &token;
        }
    }
    return nullptr;
}

void decideCurrency(Extraction& extraction, const std::vector<AmountToken>& amounts,
                    const ExtractionContext&, std::string_view pageText,
                    const std::optional<std::string>& sellerCountry) {
    const std::optional<Decision> decision = decide(extraction, amounts, pageText, sellerCountry);

    // Collects the distinct currencies marked on the net, VAT and total, then the decided one. A
    // net in EUR beside a total in CHF leaves two entries and raises the reason; amounts without a
    // currency add none.
    std::vector<Currency> seen;
    const auto note = [&](const Currency& currency) {
        if (std::find(seen.begin(), seen.end(), currency) == seen.end()) {
            seen.push_back(currency);
        }
    };
    for (const char* name : {"net", "vat", "total"}) {
        if (const AmountToken* token = tokenOfField(extraction, name, amounts);
            token && token->currency) {
            note(*token->currency);
        }
    }
    if (decision) {
        note(decision->currency);
    }
    if (seen.size() > 1) {
        extraction.reasons.push_back(
            {.code = "MIXED_CURRENCY", .text = "Line items and total use different currencies."});
    }

    // Without a decision the currency is emptied, which also turns convertAmounts into a no-op.
    extraction.currency = decision ? std::optional<Currency>(decision->currency) : std::nullopt;
    if (!decision) {
        return;
    }
    extraction.fields.insert_or_assign("currency",
                                       FieldValue{.name = "currency",
                                                  .text = decision->currency.code(),
                                                  .confidence = decision->confidence,
                                                  .method = FieldValue::Method::parser});
    // Has to follow the insertion above, as it looks up the "currency" field and returns if there
    // is none.
    placeCurrencyAtTotal(extraction, amounts);
}

// Gives the currency field the place of the total, so that both point to the same spot on the
// page. Without a total the place is cleared; without a token for the total, the source falls back
// to the currency's code.
void placeCurrencyAtTotal(Extraction& extraction, const std::vector<AmountToken>& amounts) {
    const auto currency = extraction.fields.find("currency");
    if (currency == extraction.fields.end()) {
        return;
    }
    FieldValue& field = currency->second;
    const auto total = extraction.fields.find("total");
    const bool hasTotal = total != extraction.fields.end();
    const AmountToken* totalToken = tokenOfField(extraction, "total", amounts);
    field.page = hasTotal ? total->second.page : std::nullopt;
    field.bbox = hasTotal ? total->second.bbox : std::nullopt;
    field.source = totalToken ? totalToken->raw : field.text;
}

void convertAmounts(Extraction& extraction, const std::vector<AmountToken>& amounts) {
    if (!extraction.currency) {
        return;
    }
    const Currency currency = *extraction.currency;
    for (const char* name : {"net", "vat", "total"}) {
        const auto found = extraction.fields.find(name);
        if (found == extraction.fields.end()) {
            continue;
        }
        FieldValue& value = found->second;
        // A mismatch is flagged but does not stop the conversion below. An amount with 2 decimals
        // in a currency with 0 minor units is flagged, as is one with 3 decimals in euros.
        if (const AmountToken* token = tokenOf(value, amounts);
            token && token->decimals > currency.minorUnits()) {
            extraction.reasons.push_back(
                {.code = "AMOUNT_DECIMALS_MISMATCH",
                 .text = "Decimals don't fit " + currency.code() + ".",
                 .field = std::string(name),
                 .args = std::map<std::string, std::string>{{"currency", currency.code()}}});
        }
        // An amount that cannot be turned into units keeps its text and its former minor value.
        if (const auto units = amountUnits(value.text, currency)) {
            value.minor = units->minor;
            value.text = units->text;
        }
    }
}

// Tells whether two values can share a currency, and answers yes unless the marks speak against
// it: a missing value, a value without a token, or two amounts without a known currency all count
// as the same.
bool sameCurrency(const FieldValue& value, const FieldValue* other,
                  const std::vector<AmountToken>& amounts) {
    const AmountToken* mine = tokenOf(value, amounts);
    const AmountToken* theirs = other ? tokenOf(*other, amounts) : nullptr;
    if (!mine || !theirs) {
        return true;
    }
    if (mine->currency && theirs->currency) {
        return *mine->currency == *theirs->currency;
    }
    if (mine->currency || theirs->currency) {
        // With one currency known, only a bare "$" on the other amount can disagree: it fits CAD
        // but not EUR. An amount with no mark at all fits any currency.
        const AmountToken& unknown = mine->currency ? *theirs : *mine;
        const Currency& known = mine->currency ? *mine->currency : *theirs->currency;
        return !unknown.dollarAmbiguous || isDollar(known);
    }
    return true;
}

} // namespace rz::Extractor
