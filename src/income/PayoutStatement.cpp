#include "income/Income.h"
#include "ocr/TextDocument.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// The keyword classes of statement rows, tried in this order on lower-cased
// lines. \b is a Unicode word boundary, so "gebühren" and "rückbuchungen"
// are whole words and "gebühr" or "netto" are none.
constexpr const char* statementClassPatterns[] = {
    "\\b(refunds?|refunded|chargebacks?|disputes?|reversals?|remboursements?|rembours[ée]s?|"
    "litiges?|r[ée]trofacturations?|erstattungen?|rückbuchungen?)\\b",
    "\\b(fees?|frais|commissions?|gebühren)\\b",
    "\\b(gross|brut|charges|ventes|volume)\\b",
    "\\b(net|payout|paid out|versement|virement|transfer)\\b",
};
enum StatementClass { refundsClass, feesClass, grossClass, netClass };

// ICU counts a time limit in steps of its engine, roughly milliseconds.
constexpr int32_t amountSearchSteps = 250;

// A decimal amount with one or two decimals, grouped by spaces, no-break
// spaces, points, commas or apostrophes, or ungrouped.
constexpr const char* statementAmountPattern =
    "[-\\x{2212}]?\\d{1,3}(?:[ \\x{00A0}.,']\\d{3})*(?:[.,]\\d{1,2})|[-\\x{2212}]?\\d+(?:[.,]\\d{1,"
    "2})";

std::unique_ptr<icu::RegexPattern> compiledStatementPattern(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, where, status));
    if (U_FAILURE(status)) {
        std::abort(); // the patterns are fixed: a failure is a fault of this file
    }
    return compiled;
}

const icu::RegexPattern& statementClass(int which) {
    static const std::unique_ptr<icu::RegexPattern> patterns[] = {
        compiledStatementPattern(statementClassPatterns[0]),
        compiledStatementPattern(statementClassPatterns[1]),
        compiledStatementPattern(statementClassPatterns[2]),
        compiledStatementPattern(statementClassPatterns[3]),
    };
    return *patterns[which];
}

const icu::RegexPattern& statementAmount() {
    static const auto pattern = compiledStatementPattern(statementAmountPattern);
    return *pattern;
}

bool findsIn(const icu::RegexPattern& pattern, const icu::UnicodeString& line) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(line, status));
    return U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status);
}

std::optional<std::int64_t> lastAmountOf(const icu::UnicodeString& line, std::int64_t minorUnits) {
    // No currency has more than a few decimals; beyond 18 no amount but
    // zero fits 64 bits, and the fraction is never padded without bound.
    if (minorUnits > 18) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(statementAmount().matcher(line, status));
    // A long run of digits makes each search quadratic: a line from an
    // outside file that takes longer than this has no amount.
    matcher->setTimeLimit(amountSearchSteps, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    icu::UnicodeString last;
    bool found = false;
    while (matcher->find(status) && U_SUCCESS(status)) {
        last = matcher->group(status);
        found = true;
    }
    if (!found || U_FAILURE(status)) {
        return std::nullopt;
    }
    last.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2212)), u"-");
    const bool negative = last.startsWith(u"-");
    // Numbers, commas and points only; a digit of another script stays and
    // makes the amount unreadable below.
    std::u32string kept;
    for (int32_t i = 0; i < last.length(); i = last.moveIndex32(i, 1)) {
        const UChar32 c = last.char32At(i);
        if (c == ',' || c == '.' || u_charType(c) == U_DECIMAL_DIGIT_NUMBER ||
            u_charType(c) == U_LETTER_NUMBER || u_charType(c) == U_OTHER_NUMBER) {
            kept.push_back(static_cast<char32_t>(c));
        }
    }
    const auto separator = kept.find_last_of(U",.");
    std::u32string integer = kept;
    std::u32string fraction;
    if (separator != std::u32string::npos && kept.size() - separator - 1 <= 2) {
        integer = kept.substr(0, separator);
        fraction = kept.substr(separator + 1);
    }
    std::erase_if(integer, [](char32_t c) { return c == U',' || c == U'.'; });
    fraction.append(static_cast<std::size_t>(std::max<std::int64_t>(minorUnits, 0)), U'0');
    fraction.resize(static_cast<std::size_t>(std::max<std::int64_t>(minorUnits, 0)));
    const std::u32string digits = integer + fraction;
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char32_t c : digits) {
        if (c < U'0' || c > U'9') {
            return std::nullopt;
        }
        const int digit = static_cast<int>(c - U'0');
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool isStatementLineBreak(UChar32 c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// The text as ICU holds it; a text beyond ICU's 32-bit lengths reads as
// nothing rather than being cut somewhere.
icu::UnicodeString statementUnicode(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return {};
    }
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

} // namespace

std::string Income::rows(const TextDocument& document) {
    std::string text;
    bool first = true;
    for (const auto& page : document.pages) {
        auto lines = page.lines();
        std::stable_sort(lines.begin(), lines.end(),
                         [](const TextLine& a, const TextLine& b) { return a.bbox.y > b.bbox.y; });
        std::vector<std::vector<const TextLine*>> rows;
        for (const auto& line : lines) {
            std::vector<const TextLine*>* joined = nullptr;
            for (auto& row : rows) {
                const Box& head = row.front()->bbox;
                const Box& box = line.bbox;
                const double overlap =
                    std::min(box.y + box.h, head.y + head.h) - std::max(box.y, head.y);
                if (overlap > std::min(box.h, head.h) * 0.5) {
                    joined = &row;
                    break;
                }
            }
            if (joined) {
                joined->push_back(&line);
            } else {
                rows.push_back({&line});
            }
        }
        for (auto& row : rows) {
            std::stable_sort(row.begin(), row.end(), [](const TextLine* a, const TextLine* b) {
                return a->bbox.x < b->bbox.x;
            });
            if (!first) {
                text += '\n';
            }
            first = false;
            for (std::size_t i = 0; i < row.size(); ++i) {
                text += (i == 0 ? "" : "   ") + row[i]->text;
            }
        }
    }
    return text;
}

Income::PayoutAmounts Income::parsePayout(std::string_view text,
                                          const std::optional<Currency>& currency) {
    const std::int64_t minorUnits = currency ? currency->minorUnits() : 2;
    const icu::UnicodeString whole = statementUnicode(text);
    PayoutAmounts amounts;
    const auto take = [&](const icu::UnicodeString& raw) {
        if (raw.isEmpty()) {
            return;
        }
        icu::UnicodeString line(raw);
        line.toLower(icu::Locale::getRoot());
        const auto amount = lastAmountOf(line, minorUnits);
        if (!amount) {
            return;
        }
        // lastAmountOf never reads the smallest 64-bit value, so the
        // magnitude always fits.
        const std::int64_t magnitude = *amount < 0 ? -*amount : *amount;
        if (findsIn(statementClass(refundsClass), line)) {
            // A sum beyond 64 bits has no true value to give: the row is
            // left out rather than counted wrong.
            if (amounts.refunds <= std::numeric_limits<std::int64_t>::max() - magnitude) {
                amounts.refunds += magnitude;
            }
        } else if (!amounts.fees && findsIn(statementClass(feesClass), line)) {
            amounts.fees = magnitude;
        } else if (!amounts.gross && findsIn(statementClass(grossClass), line)) {
            amounts.gross = magnitude;
        } else if (!amounts.net && findsIn(statementClass(netClass), line)) {
            amounts.net = magnitude;
        }
    };
    int32_t start = 0;
    for (int32_t i = 0; i < whole.length();) {
        const UChar32 c = whole.char32At(i);
        const int32_t next = whole.moveIndex32(i, 1);
        if (isStatementLineBreak(c)) {
            take(icu::UnicodeString(whole, start, i - start));
            start = next;
        }
        i = next;
    }
    take(icu::UnicodeString(whole, start));
    return amounts;
}

std::optional<std::int64_t> Income::lastAmount(std::string_view line, std::int64_t minorUnits) {
    return lastAmountOf(statementUnicode(line), minorUnits);
}

} // namespace rz
