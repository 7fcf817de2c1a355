/*
 * Turns the bank's HTML page of exchange rates into dirham rates per single unit of currency, by
 * plain text search rather than an HTML parser. parseBAM cuts out the rates table, takes the days
 * from its headers, then walks the rows: a row's title gives units, name and code, and its cells
 * pair by position with the days. A code that is not known falls back to bamCurrency, which
 * matches the French name. Whatever does not read is skipped without an error, so an unexpected
 * page gives fewer rates or none. The views passed between the helpers point into the page text,
 * which must outlive them.
 */
#include "rates/RateFetcher.h"

#include <array>
#include <charconv>

namespace rz {
namespace {

bool isPageDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isPageSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isCellChar(char c) {
    return isPageDigit(c) || c == ' ' || c == '.' || c == ',';
}

// Succeeds only if the whole text is consumed and fits 64 bits; empty or overflowing input gives
// nothing. from_chars would also take a leading minus sign, so callers check for digits first.
std::optional<std::int64_t> wholeNumber(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The days of the table's headers, `txt-filter">dd/mm/yyyy`, in page order;
// those that are no calendar day are left out.
std::vector<LocalDate> pageDays(std::string_view table) {
    constexpr std::string_view mark = "txt-filter\">";
    std::vector<LocalDate> days;
    std::size_t at = 0;
    while ((at = table.find(mark, at)) != std::string_view::npos) {
        // The first substr cannot throw, since a found mark ends within the table; the second only
        // shortens, so a header cut off by the table's end gives fewer than ten characters and
        // fails the size test.
        const std::string_view text = table.substr(at + mark.size()).substr(0, 10);
        const bool shaped = text.size() == 10 && text[2] == '/' && text[5] == '/' &&
                            isPageDigit(text[0]) && isPageDigit(text[1]) && isPageDigit(text[3]) &&
                            isPageDigit(text[4]) && isPageDigit(text[6]) && isPageDigit(text[7]) &&
                            isPageDigit(text[8]) && isPageDigit(text[9]);
        if (!shaped) {
            // One step is enough to leave this mark behind, and the search can still find another
            // that starts inside the rejected text.
            ++at;
            continue;
        }
        at += mark.size() + 10;
        // The three dereferences rely on the shape test above: two or four digits always convert.
        // For "05/03/2024" the pieces are 2024, 3 and 5; "31/02/2024" passes the shape test but is
        // no calendar day.
        const auto day =
            LocalDate::make(*wholeNumber(text.substr(6, 4)), *wholeNumber(text.substr(3, 2)),
                            *wholeNumber(text.substr(0, 2)));
        if (day) {
            days.push_back(*day);
        }
    }
    return days;
}

struct RowTitle {
    std::string_view units;
    std::string_view name;
    std::string_view code;
};

// The first `title="units name (XXX)"` of the row: units digits, white space,
// a name without quotes or parentheses (its trailing white space dropped)
// and a code of three capitals.
std::optional<RowTitle> rowTitle(std::string_view row) {
    constexpr std::string_view mark = "title=\"";
    for (std::size_t at = row.find(mark); at != std::string_view::npos;
         at = row.find(mark, at + 1)) {
        const std::string_view rest = row.substr(at + mark.size());
        std::size_t i = 0;
        while (i < rest.size() && isPageDigit(rest[i])) {
            ++i;
        }
        if (i == 0) {
            continue;
        }
        const std::string_view units = rest.substr(0, i);
        const std::size_t labelStart = i;
        std::size_t open = labelStart;
        while (open < rest.size() && rest[open] != '"' && rest[open] != '(') {
            ++open;
        }
        // The min keeps the start within `rest` when no parenthesis was found, because substr
        // throws on a start beyond the end.
        const std::string_view code = rest.substr(std::min(open + 1, rest.size()), 3);
        // The size test comes first so that indexes up to `open + 5`, the closing quote, are in
        // range before they are read.
        const bool closes =
            open + 5 < rest.size() && rest[open] == '(' && code.size() == 3 &&
            std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
            rest[open + 4] == ')' && rest[open + 5] == '"';
        // At least one white-space character, then a name of at least one character.
        if (!closes || open - labelStart < 2 || !isPageSpace(rest[labelStart])) {
            continue;
        }
        std::size_t nameStart = labelStart;
        while (nameStart < open && isPageSpace(rest[nameStart])) {
            ++nameStart;
        }
        std::size_t nameEnd = open;
        if (nameStart == open) {
            // White space only: the name is its last character.
            nameStart = open - 1;
        } else {
            while (nameEnd > nameStart && isPageSpace(rest[nameEnd - 1])) {
                --nameEnd;
            }
        }
        return RowTitle{units, rest.substr(nameStart, nameEnd - nameStart), code};
    }
    return std::nullopt;
}

// The texts of the row's number cells, `class="number">` then optional white
// space then digits, spaces, points and commas.
std::vector<std::string_view> rowCells(std::string_view row) {
    constexpr std::string_view mark = "class=\"number\">";
    std::vector<std::string_view> cells;
    std::size_t at = 0;
    while ((at = row.find(mark, at)) != std::string_view::npos) {
        const std::size_t start = at + mark.size();
        std::size_t afterSpace = start;
        while (afterSpace < row.size() && isPageSpace(row[afterSpace])) {
            ++afterSpace;
        }
        std::size_t end = afterSpace;
        // Spaces count as cell characters because they group thousands, so "1 234,56" stays one
        // cell; trailing spaces are kept too and dropped later by cellValue.
        while (end < row.size() && isCellChar(row[end])) {
            ++end;
        }
        if (end > afterSpace) {
            cells.push_back(row.substr(afterSpace, end - afterSpace));
            at = end;
            continue;
        }
        // Nothing of the cell's characters after the white space: a plain space
        // within it still counts as a cell of its own, one that does not read.
        const std::string_view blank = row.substr(start, afterSpace - start);
        // The entry holds this place in the row, so that the cells after it keep their days.
        if (const std::size_t space = blank.rfind(' '); space != std::string_view::npos) {
            cells.push_back(row.substr(start + space, 1));
            at = start + space + 1;
            continue;
        }
        // Moves past the mark so that the search goes forward even when nothing was added.
        at = start;
    }
    return cells;
}

// Drops the grouping spaces and turns the decimal comma into a point, so "1 234,56" is read as
// "1234.56". Zero is refused along with unreadable text, since neither gives a usable rate.
std::optional<Decimal> cellValue(std::string_view cell) {
    std::string text;
    for (const char c : cell) {
        if (c != ' ') {
            text += c == ',' ? '.' : c;
        }
    }
    auto value = Decimal::fromText(text);
    if (!value || value->isNegative() || value->isZero()) {
        return std::nullopt;
    }
    return value;
}

struct FrenchName {
    std::string_view prefix;
    std::string_view code;
};

// Names are matched as prefixes and the first hit wins. No prefix here begins another; a shorter
// one added later must stand after the longer ones it begins. The array size must equal the number
// of entries, because an unfilled entry would have an empty prefix, which matches any name.
constexpr std::array<FrenchName, 22> frenchNames{{
    {"EURO", "EUR"},
    {"DOLLAR U.S.A", "USD"},
    {"DOLLAR CANADIEN", "CAD"},
    {"LIVRE STERLING", "GBP"},
    {"LIVRE GIBRALTAR", "GIP"},
    {"FRANC SUISSE", "CHF"},
    {"COURONNES DANOISES", "DKK"},
    {"COURONNES SUEDOISES", "SEK"},
    {"COURONNES NORVEGIENNES", "NOK"},
    {"RIYAL SAOUDIEN", "SAR"},
    {"DINAR KOWEITIEN", "KWD"},
    {"DIRHAM E.A.U", "AED"},
    {"RIYAL QATARI", "QAR"},
    {"DINAR BAHREINI", "BHD"},
    {"YENS JAPONAIS", "JPY"},
    {"DINARS ALGERIENS", "DZD"},
    {"DINAR TUNISIEN", "TND"},
    {"DINAR LIBYEN", "LYD"},
    {"RIYAL OMANAIS", "OMR"},
    {"OUGUIYA", "MRU"},
    {"YUAN", "CNY"},
    {"DOLLAR AUSTRALIEN", "AUD"},
}};

} // namespace

// Splits the label at its first space and looks the rest up by prefix, so "100 yens japonais"
// gives 100 and "JPY". Nothing comes back when either side of the space is empty, the units are
// not all digits or overflow, or no prefix matches.
std::optional<std::pair<std::int64_t, std::string>>
RateFetcher::bamCurrency(std::string_view label) {
    const std::size_t space = label.find(' ');
    if (space == std::string_view::npos || space == 0 || space + 1 == label.size()) {
        return std::nullopt;
    }
    const std::string_view unitsText = label.substr(0, space);
    if (!std::all_of(unitsText.begin(), unitsText.end(), isPageDigit)) {
        return std::nullopt;
    }
    const auto units = wholeNumber(unitsText);
    if (!units) {
        return std::nullopt;
    }
    // The bank writes its names in ASCII capitals; upper-casing ASCII is
    // enough to match a name written in small letters.
    std::string name(label.substr(space + 1));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    for (const FrenchName& entry : frenchNames) {
        if (std::string_view(name).starts_with(entry.prefix)) {
            return std::pair{*units, std::string(entry.code)};
        }
    }
    return std::nullopt;
}

std::vector<ExchangeRate> RateFetcher::parseBAM(std::string_view page) {
    constexpr std::string_view tableMark = "<table class=\"dynamic_contents_ref";
    const std::size_t start = page.find(tableMark);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t close = page.find("</table>", start);
    // A table that is never closed is read to the end of the page.
    const std::string_view table = page.substr(
        start, close == std::string_view::npos ? std::string_view::npos : close - start);
    const std::vector<LocalDate> days = pageDays(table);
    if (days.empty()) {
        return {};
    }
    std::vector<ExchangeRate> out;
    std::size_t at = table.find("<tr");
    while (at != std::string_view::npos) {
        // A row runs from its "<tr" to the next one, or to the table's end; searching from `at +
        // 3` avoids finding the same tag again.
        const std::size_t next = table.find("<tr", at + 3);
        const std::string_view row =
            table.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
        // Advanced before the checks below, so that each `continue` moves on to the next row.
        at = next;
        const auto title = rowTitle(row);
        if (!title) {
            continue;
        }
        const auto units = wholeNumber(title->units);
        // A row that prices zero units states no rate at all: it is skipped
        // rather than divided by.
        if (!units || *units == 0) {
            continue;
        }
        auto currency = Currency::fromCode(title->code);
        if (!currency) {
            // Rebuilt with one plain space, since the page may separate units and name with other
            // white space while bamCurrency splits at a space only.
            const std::string label = std::string(title->units) + " " + std::string(title->name);
            if (const auto named = bamCurrency(label)) {
                currency = Currency::fromCode(named->second);
            }
        }
        if (!currency) {
            continue;
        }
        const std::vector<std::string_view> cells = rowCells(row);
        const Decimal unitCount(*units);
        // Stops at the shorter list: a cell without a day, or a day without a cell, gives no rate.
        for (std::size_t i = 0; i < days.size() && i < cells.size(); ++i) {
            const auto value = cellValue(cells[i]);
            if (!value) {
                continue;
            }
            // The page prices a number of units, the record a single one: 100 units at "6,50"
            // become 0.065 each. A quotient that is absent or zero is left out.
            const auto perUnit = quotient(*value, unitCount);
            if (perUnit && !perUnit->isZero()) {
                out.push_back(
                    {*currency, Currency::mad(), *perUnit, days[i], ExchangeRate::Source::bam});
            }
        }
    }
    return out;
}

} // namespace rz
