/*
 * Turns a field model's answers into extraction fields through a chain of checks, where a failed
 * check drops that one answer and the loop goes on. apply() collects the gaps, sends the shortened
 * text, finds each quoted line with anchorIndex(), reads the value again through parse(), and
 * tests a replaced amount with addsUp(). Quotes and lines are compared in one folded form without
 * white space, so both sides must pass through the same folding. An accepted currency is written
 * back to the extraction and serves the amounts read after it, so the order of the answers can
 * matter.
 */
#include "extract/ModelStage.h"

#include "core/Money.h"
#include "extract/Confidence.h"
#include "extract/Thresholds.h"
#include "extract/VendorIdentification.h"
#include "ocr/AmountParser.h"
#include "ocr/DateParser.h"
#include "ocr/Fold.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz::ModelStage {
namespace {

constexpr std::size_t pagesSent = 2;
constexpr std::string_view pageSeparator = "\n\n";
// Counted in characters as characters() splits them, not in bytes, with the page separator
// included.
constexpr std::size_t maxTextCharacters = 12'000;
constexpr double confidentEnough = 0.8;
// Stays below confidentEnough, so a field filed by this stage is not shielded by that check if the
// stage meets it again.
constexpr double modelConfidence = 0.75;
constexpr std::size_t shortestQuote = 2;
// Bounds the quadratic work of overlap(): two texts at the limit take 400 x 400 = 160,000 steps,
// and that for each line tried.
constexpr std::size_t longestCompared = 400;
// A line contained in the quote anchors only when it has more characters than this.
constexpr std::size_t shortestContainedLine = 3;
// 0.9, the share both of similarity and of a contained line's length, as a
// fraction of whole numbers so that the boundary is exact.
constexpr std::size_t shareNumerator = 9;
constexpr std::size_t shareDenominator = 10;
constexpr std::int64_t sumTolerance = 1;

// Reasons that no longer hold once the field has a value. Reasons with other codes stay on the
// field.
constexpr std::array<std::string_view, 5> clearedCodes = {
    "MISSING_FIELD", "DATE_UNPARSED", "VENDOR_UNKNOWN", "CURRENCY_UNKNOWN", "AMBIGUOUS_FIELD"};

bool isAmountField(std::string_view name) {
    return name == "net" || name == "vat" || name == "total";
}

// Calls visit(scalar, bytes) for each Unicode scalar of UTF-8 text with the
// bytes it takes; a malformed sequence is passed as U+FFFD.
template <typename Visit>
void forEachScalarWithBytes(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 scalar;
        // Moves offset on by at least one byte even for malformed input, so the loop ends, and
        // gives a negative scalar for such a sequence.
        U8_NEXT(bytes, offset, length, scalar);
        visit(
            scalar < 0 ? UChar32{0xFFFD} : scalar,
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
}

// Line breaks and every other white space scalar are dropped.
std::string withoutWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachScalarWithBytes(text, [&](UChar32 scalar, std::string_view scalarBytes) {
        if (!u_isUWhiteSpace(scalar)) {
            out += scalarBytes;
        }
    });
    return out;
}

// The stage's folded form: the extractor's folding with no white space left.
std::string folded(std::string_view text) {
    return withoutWhiteSpace(Fold::text(text));
}

// ExLine::folded is already Fold::text of the line.
std::vector<std::string> foldedLines(const std::vector<ExLine>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const ExLine& line : lines) {
        // A line that folds to nothing still gets its entry: positions here must match those in
        // `lines`, since the index found in one is used in the other.
        out.push_back(withoutWhiteSpace(line.folded));
    }
    return out;
}

// Composes the text first, so that a letter followed by a combining accent equals the same letter
// in its single precomposed form. If normalization fails, the text is split as it came.
std::vector<std::string> normalizedCharacters(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::string composed;
    if (U_SUCCESS(status)) {
        nfc->normalize(unicode, status).toUTF8String(composed);
    }
    if (U_FAILURE(status)) {
        // toUTF8String appends, so anything left from the failed attempt has to go first.
        composed.clear();
        unicode.toUTF8String(composed);
    }
    std::vector<std::string> out;
    for (const std::string_view character : characters(composed)) {
        // Copied, because the views point into `composed`, which ends with this function.
        out.emplace_back(character);
    }
    return out;
}

// The length of the longest common subsequence and of the shorter text, in
// characters; both 0 when either text is empty or too long to compare.
struct Overlap {
    std::size_t common = 0;
    std::size_t shorter = 0;

    bool reachesShare() const {
        // With 10 characters in the shorter text, 9 in common pass (90 >= 90); with 11, 9 fail (90
        // < 99) and 10 are needed.
        return shorter > 0 && common * shareDenominator >= shorter * shareNumerator;
    }
};

using Characters = std::vector<std::string>;

// Works the table row by row and keeps only two rows. Characters count when they occur in the same
// order, not necessarily side by side: "abcd" and "abxd" share "abd", so common is 3 and shorter
// is 4.
Overlap overlap(const Characters& a, const Characters& b) {
    if (a.empty() || b.empty() || a.size() > longestCompared || b.size() > longestCompared) {
        return {};
    }
    std::vector<std::size_t> previous(b.size() + 1, 0);
    std::vector<std::size_t> current(b.size() + 1, 0);
    for (const std::string& character : a) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            current[j] =
                character == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
        }
        // The finished row becomes `previous`, which is why the result is read from there after
        // the loop. The stale row is overwritten from index 1 on, and index 0 stays 0 in both.
        std::swap(previous, current);
    }
    return Overlap{previous[b.size()], std::min(a.size(), b.size())};
}

// Expects the quote and the lines already folded, and returns a position in `lines`.
std::optional<std::size_t> anchorIndex(const std::string& quote,
                                       const std::vector<std::string>& lines) {
    const Characters quoteCharacters = normalizedCharacters(quote);
    const std::size_t quoteLength = quoteCharacters.size();
    // An empty quote would be found in the first line whatever it says, and a single character in
    // almost any line.
    if (lines.empty() || quoteLength < shortestQuote) {
        return std::nullopt;
    }
    // Exact containment is tried on all lines before any looser match, so a later line that holds
    // the quote wins over an earlier one that merely resembles it.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(quote) != std::string::npos) {
            return i;
        }
    }
    // The quote's characters are split once; a quote too long to compare
    // skips the similarity of every line.
    const bool comparable = quoteLength <= longestCompared;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            continue;
        }
        if (comparable && overlap(normalizedCharacters(line), quoteCharacters).reachesShare()) {
            return i;
        }
        // Matters mainly for quotes too long for the similarity test, since a contained line
        // shares all its characters anyway. A quote of 500 characters needs a line of at least 450
        // (4,500 >= 4,500).
        if (quote.find(line) == std::string::npos) {
            continue;
        }
        const std::size_t lineLength = characterCount(line);
        if (lineLength > shortestContainedLine &&
            lineLength * shareDenominator >= quoteLength * shareNumerator) {
            return i;
        }
    }
    return std::nullopt;
}

// The characters of Unicode numeric type, in order.
std::string numbersOf(std::string_view text) {
    std::string out;
    forEachScalarWithBytes(text, [&](UChar32 scalar, std::string_view scalarBytes) {
        // Separators, signs and currency marks drop out, so "1.234,50" and "1,234.50" both give
        // "123450".
        if (u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
            out += scalarBytes;
        }
    });
    return out;
}

bool isLineBreakOrControl(UChar32 scalar) {
    const auto type = static_cast<UCharCategory>(u_charType(scalar));
    // Tabs are control characters too, so a value with a tab inside it is refused by parseText().
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Trimmed of every white space scalar, line breaks included.
std::string_view trimmed(std::string_view text) {
    // Start values crossed on purpose: if no visible scalar moves them, first is not below last
    // and the result is empty.
    std::size_t first = text.size();
    std::size_t last = 0;
    forEachScalarWithBytes(text, [&](UChar32 scalar, std::string_view scalarBytes) {
        if (!u_isUWhiteSpace(scalar)) {
            const auto start = static_cast<std::size_t>(scalarBytes.data() - text.data());
            first = std::min(first, start);
            last = start + scalarBytes.size();
        }
    });
    return first < last ? text.substr(first, last - first) : std::string_view();
}

bool holdsLineBreakOrControl(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar) { found = found || isLineBreakOrControl(scalar); });
    return found;
}

// Common start of the parsers' results. The box is that of the whole line; amounts and dates
// narrow it to their own token afterwards.
FieldValue readOn(std::string_view name, const ExLine& line) {
    return FieldValue{.name = std::string(name),
                      .method = FieldValue::Method::model,
                      .page = line.page,
                      .bbox = line.bbox,
                      .source = line.text};
}

// The model's value only chooses among the amounts printed on the line; the text and minor units
// come from the chosen token. If several tokens have the same digits, the first is taken.
std::optional<FieldValue> parseAmount(std::string_view name, std::string_view value,
                                      const ExLine& line, const std::optional<Currency>& currency) {
    const std::vector<AmountToken> amounts = AmountParser::find({line});
    const std::string digits = numbersOf(Fold::digits(value));
    const AmountToken* taken = nullptr;
    for (const AmountToken& amount : amounts) {
        if (numbersOf(amount.raw) == digits) {
            taken = &amount;
            break;
        }
    }
    // With a single amount on the line there is nothing to choose, so it is taken even when the
    // model's digits differ from it.
    if (taken == nullptr && amounts.size() == 1) {
        taken = &amounts.front();
    }
    if (taken == nullptr) {
        return std::nullopt;
    }
    // A currency printed with the amount goes before the document's. Without either, minor units
    // cannot be worked out and the field is refused.
    const std::optional<Currency> in = taken->currency ? taken->currency : currency;
    if (!in) {
        return std::nullopt;
    }
    FieldValue read = readOn(name, line);
    read.text = taken->plain();
    try {
        read.minor = Money::parse(read.text, *in).minor;
    } catch (const MoneyError&) {
        return std::nullopt;
    }
    read.bbox = taken->box();
    return read;
}

// Takes no value from the model: the quoted line alone decides, and its first date is used.
std::optional<FieldValue> parseDate(std::string_view name, const ExLine& line) {
    const std::vector<DateToken> dates = DateParser::find({line}, DateParser::Order::dayFirst);
    if (dates.empty()) {
        return std::nullopt;
    }
    FieldValue read = readOn(name, line);
    read.text = dates.front().date.iso();
    read.date = dates.front().date;
    read.bbox = dates.front().box();
    return read;
}

std::optional<FieldValue> parseCurrency(std::string_view name, std::string_view value,
                                        const ExLine& line) {
    // " eur " is looked up as "EUR". The code comes from the model's value, while the line
    // supplies the page, box and source text.
    const std::string code =
        upperCased(withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(value)));
    const std::optional<Currency> currency = Currency::fromCode(code);
    if (!currency) {
        return std::nullopt;
    }
    FieldValue read = readOn(name, line);
    read.text = currency->code();
    return read;
}

// A name or a number: it must be printed on the line. A value copied from one
// line has no line break or control character in it, and one that folds to
// nothing (marks, format characters) names nothing, though the empty text is
// contained in every line.
std::optional<FieldValue> parseText(std::string_view name, std::string_view value,
                                    const ExLine& line) {
    const std::string_view text = trimmed(value);
    if (text.empty() || holdsLineBreakOrControl(text)) {
        return std::nullopt;
    }
    const std::string wanted = folded(text);
    // Compared without case or spacing, but the field keeps the model's own spelling, trimmed.
    if (wanted.empty() || withoutWhiteSpace(line.folded).find(wanted) == std::string::npos) {
        return std::nullopt;
    }
    FieldValue read = readOn(name, line);
    read.text = std::string(text);
    return read;
}

// The first two pages' text, cut to the characters the model is shown.
std::string modelText(const TextDocument& document) {
    std::string text;
    const std::size_t pages = std::min(document.pages.size(), pagesSent);
    for (std::size_t i = 0; i < pages; ++i) {
        if (i > 0) {
            text += pageSeparator;
        }
        text += document.pages[i].text();
    }
    // A text never has more characters than bytes, so this cheap test spares most short documents
    // the splitting below.
    if (text.size() <= maxTextCharacters) {
        return text;
    }
    const std::vector<std::string_view> all = characters(text);
    if (all.size() <= maxTextCharacters) {
        return text;
    }
    const std::string_view last = all[maxTextCharacters - 1];
    // Cuts right after the last allowed character, so no UTF-8 sequence or combined character is
    // split.
    return text.substr(0, static_cast<std::size_t>(last.data() + last.size() - text.data()));
}

// A quote longer than all the text the model was shown cannot have been
// copied from it.
bool longerThanShown(std::string_view text) {
    return text.size() > maxTextCharacters && characterCount(text) > maxTextCharacters;
}

void clearReasons(Extraction& extraction, const std::string& name) {
    std::erase_if(extraction.reasons, [&](const ReviewReason& reason) {
        return reason.field == name && std::find(clearedCodes.begin(), clearedCodes.end(),
                                                 reason.code) != clearedCodes.end();
    });
}

} // namespace

std::vector<std::string> gaps(const Extraction& extraction) {
    // The set both removes repeated gaps and puts them in order.
    std::set<std::string, std::less<>> asked;
    for (const std::string& gap : extraction.gaps) {
        if (std::find(askable.begin(), askable.end(), gap) != askable.end()) {
            asked.insert(gap);
        }
    }
    return {asked.begin(), asked.end()};
}

std::optional<ExLine> anchor(std::string_view quote, const std::vector<ExLine>& lines) {
    // Folds every line on each call; apply() folds them once and calls anchorIndex() directly.
    const std::optional<std::size_t> found = anchorIndex(folded(quote), foldedLines(lines));
    if (!found) {
        return std::nullopt;
    }
    return lines[*found];
}

double similarity(std::string_view first, std::string_view second) {
    // Composes but does not fold, so case counts here: "ABC" and "abc" give 0.
    const Overlap found = overlap(normalizedCharacters(first), normalizedCharacters(second));
    return found.shorter == 0
               ? 0
               : static_cast<double>(found.common) / static_cast<double>(found.shorter);
}

std::optional<FieldValue> parse(std::string_view name, std::string_view value, const ExLine& line,
                                const std::optional<Currency>& currency) {
    if (isAmountField(name)) {
        return parseAmount(name, value, line, currency);
    }
    if (name == "doc_date" || name == "due_date") {
        return parseDate(name, line);
    }
    if (name == "currency") {
        return parseCurrency(name, value, line);
    }
    // Takes every name not handled above, "vendor" and "doc_number" among them.
    return parseText(name, value, line);
}

bool addsUp(const std::map<std::string, FieldValue, std::less<>>& fields) {
    const auto minorOf = [&](std::string_view name) -> std::optional<std::int64_t> {
        const auto found = fields.find(name);
        return found == fields.end() ? std::nullopt : found->second.minor;
    };
    const std::optional<std::int64_t> net = minorOf("net");
    const std::optional<std::int64_t> vat = minorOf("vat");
    const std::optional<std::int64_t> total = minorOf("total");
    if (!net || !vat || !total) {
        return false;
    }
    std::int64_t sum = 0;
    std::int64_t difference = 0;
    // The builtins return true when the result does not fit, which counts as not adding up.
    if (__builtin_add_overflow(*net, *vat, &sum) ||
        __builtin_sub_overflow(sum, *total, &difference)) {
        return false;
    }
    // In minor units, 1000 + 200 against 1201 differs by -1 and passes; against 1202 it fails.
    return difference >= -sumTolerance && difference <= sumTolerance;
}

void apply(Extraction& extraction, const TextDocument& document, FieldModel& model) {
    const std::vector<std::string> asked = gaps(extraction);
    if (asked.empty()) {
        return;
    }
    FieldAnswers answers;
    try {
        answers = model.read(modelText(document), asked);
    } catch (...) {
        // Whatever went wrong with the model, the extraction stays as the
        // extractor left it.
        return;
    }

    const std::vector<ExLine> lines = exLines(document);
    const std::vector<std::string> folds = foldedLines(lines);
    for (const auto& [name, quote] : answers) {
        // The answers may name fields that were not asked for; these are ignored.
        if (std::find(asked.begin(), asked.end(), name) == asked.end()) {
            continue;
        }
        const auto existing = extraction.fields.find(name);
        // A gap can still have a field with a weak reading. Only a confident one is kept from
        // being replaced.
        if (existing != extraction.fields.end() &&
            Confidence::isAtLeast(existing->second.confidence, confidentEnough)) {
            continue;
        }
        if (longerThanShown(quote.value) || longerThanShown(quote.sourceText)) {
            continue;
        }
        const std::optional<std::size_t> anchored = anchorIndex(folded(quote.sourceText), folds);
        if (!anchored) {
            continue;
        }
        const ExLine& line = lines[*anchored];
        std::optional<FieldValue> read = parse(name, quote.value, line, extraction.currency);
        if (!read) {
            continue;
        }
        // An amount that replaces another must make net, VAT and total agree, so it is refused
        // while either of the other two is absent. An amount with no earlier reading is filed
        // without this test. The trial runs on a copy, leaving the extraction untouched on
        // refusal.
        if (isAmountField(name) && existing != extraction.fields.end()) {
            auto withRead = extraction.fields;
            withRead.insert_or_assign(name, *read);
            if (!addsUp(withRead)) {
                continue;
            }
        }
        read->confidence = modelConfidence;
        read->method = FieldValue::Method::model;
        // Copied before `read` is moved from, as the vendor and currency steps below still need
        // it.
        const std::string text = read->text;
        extraction.fields.insert_or_assign(name, std::move(*read));
        if (name == "vendor" && !extraction.newVendorName) {
            extraction.newVendorName = text;
        }
        if (name == "currency") {
            // parseAmount() falls back on this currency for the answers that follow.
            extraction.currency = Currency::fromCode(text);
        }
        clearReasons(extraction, name);
        Extractor::flagLowConfidence(extraction, name, line.page);
    }
}

} // namespace rz::ModelStage
