/*
 * Reads a payout export from PayPal, Stripe or Wise into lines with gross, fees, net, refund, date
 * and reference, and answers questions about them as a whole. parse() decodes the bytes, lets
 * table() split them into records, recognises the provider by the header and looks up the columns
 * by name. It then settles the day and month order from the whole date column before it turns each
 * row into a line or skips it. A file that cannot be understood gives none, while a row without a
 * usable amount is only left out. The totals work on the finished lines and count one currency at
 * a time.
 */
#include "income/PayoutCSV.h"

#include "income/Income.h"

#include <algorithm>
#include <array>
#include <map>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rz {
namespace {

// More cells than this (a file of separators only) would cost far more
// memory than the file: refused like a file too large.
constexpr std::size_t maxCsvCells = 2'000'000;

using CsvRecord = std::vector<std::string>;

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves `i` past the sequence it read and sets `c` below zero when the bytes are
        // not well-formed UTF-8.
        U8_NEXT(data, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

// The file's text as UTF-8: its own bytes when they are UTF-8, else read as
// Latin-1, where every byte is a character.
std::optional<std::string> csvText(std::string_view bytes) {
    std::string text;
    if (isValidUtf8(bytes)) {
        text.assign(bytes);
    } else {
        const icu::UnicodeString decoded(bytes.data(), static_cast<int32_t>(bytes.size()),
                                         "ISO-8859-1");
        if (decoded.isBogus()) {
            return std::nullopt;
        }
        decoded.toUTF8String(text);
    }
    // A byte order mark would otherwise become part of the first header cell, and that column
    // would not be found by name.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    return text;
}

// Tabs and Unicode space separators off both ends; line breaks stay.
std::string_view csvTrimmed(std::string_view text) {
    // The result is a view into `text`, so the text must outlive it.
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    const auto isBlank = [](UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; };
    int32_t start = 0;
    while (start < length) {
        // `start` moves only after the character proved blank, so it stays in front of the first
        // one to keep.
        int32_t next = start;
        UChar32 c;
        U8_NEXT(data, next, length, c);
        if (!isBlank(c)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    // Stopping at `start` gives an empty view for a cell of blanks only, with nothing counted from
    // both ends.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(data, 0, previous, c);
        if (!isBlank(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// The root locale keeps the result the same on every machine. Under Turkish rules "ID" would lower
// to a dotless i, and a header such as "Transaction ID" would not match.
std::string csvLowered(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicode.toUTF8String(lowered);
    return lowered;
}

// Used for currency codes, again with the root locale: Turkish rules would turn "inr" into a code
// with a dotted capital I.
std::string csvUppered(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string uppered;
    unicode.toUTF8String(uppered);
    return uppered;
}

// Brings a header cell into the form the column names are written in: "Created (UTC)" becomes
// "created". Lowering has to come first, as the suffix is searched for in lower case.
std::string headerName(std::string_view cell) {
    std::string name = csvLowered(cell);
    for (auto at = name.find(" (utc)"); at != std::string::npos; at = name.find(" (utc)", at)) {
        name.erase(at, 6);
    }
    return std::string(csvTrimmed(name));
}

// The first three pieces of a date cell split at "/", ".", "-" and spaces,
// those that are whole numbers (ASCII digits, a plus sign allowed).
std::vector<std::int64_t> datePieces(std::string_view cell) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The step past the last character closes the final piece. Reading stops at three pieces, so
    // "31/12/2024 10:30" gives 31, 12 and 2024, and the time is never looked at.
    for (std::size_t i = 0; i <= cell.size() && pieces.size() < 3; ++i) {
        if (i == cell.size() || cell[i] == '/' || cell[i] == '.' || cell[i] == '-' ||
            cell[i] == ' ') {
            if (i > start) {
                pieces.push_back(cell.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    std::vector<std::int64_t> numbers;
    for (auto piece : pieces) {
        if (piece.starts_with('+')) {
            piece.remove_prefix(1);
        }
        // At most 15 digits keep the sum below within 64 bits. A piece that is no number is
        // dropped, so "5 Mar 2024" yields two numbers, and the callers, which need three, pass
        // over it.
        if (piece.empty() || piece.size() > 15 ||
            !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        std::int64_t value = 0;
        for (const char c : piece) {
            value = value * 10 + (c - '0');
        }
        numbers.push_back(value);
    }
    return numbers;
}

// A blank cell gives none rather than zero, because parse() works out a missing gross or net from
// the other amounts.
std::optional<std::int64_t> csvAmount(std::string_view cell, std::int64_t minorUnits) {
    if (csvTrimmed(cell).empty()) {
        return std::nullopt;
    }
    return Income::lastAmount(cell, minorUnits);
}

// The two flags switch on row rules in parse(): `paypal` skips rows whose kind is exactly
// "payout", `wise` skips rows with a negative gross.
struct CsvLayout {
    PayoutRecord::Provider provider;
    const char* name;
    bool paypal;
    bool wise;
};

// Expects names already passed through headerName(). The first match wins, so a file with both a
// Wise id and the PayPal columns is read as Wise. The second record matters only for Stripe, when
// its first cell starts with "po_".
std::optional<CsvLayout> csvLayout(const std::vector<std::string>& header,
                                   const CsvRecord& second) {
    const auto has = [&](std::string_view name) {
        return std::find(header.begin(), header.end(), name) != header.end();
    };
    if (has("transferwise id") || has("wise id")) {
        return CsvLayout{PayoutRecord::Provider::other, "Wise", false, true};
    }
    if (has("transaction id") && has("gross") && has("net")) {
        return CsvLayout{PayoutRecord::Provider::paypal, "PayPal", true, false};
    }
    if (has("automatic_payout_id") || has("balance_transaction_id") || has("reporting_category") ||
        has("arrival date") || (!second.empty() && second.front().starts_with("po_"))) {
        return CsvLayout{PayoutRecord::Provider::stripe, "Stripe", false, false};
    }
    return std::nullopt;
}

// The order of `names` decides, not the order of the columns: where a file has both "date" and
// "arrival date", the name listed first is taken. Of two columns with the same name the left one
// is used.
std::optional<std::size_t> csvColumn(const std::vector<std::string>& header,
                                     std::initializer_list<std::string_view> names) {
    for (const auto name : names) {
        const auto found = std::find(header.begin(), header.end(), name);
        if (found != header.end()) {
            return static_cast<std::size_t>(found - header.begin());
        }
    }
    return std::nullopt;
}

// The order here is the order in which parse() joins the texts into a line's reference.
constexpr std::array<std::string_view, 12> referenceNames{"description",
                                                          "payment reference",
                                                          "reference",
                                                          "invoice number",
                                                          "invoice_id",
                                                          "item title",
                                                          "subject",
                                                          "name",
                                                          "payer name",
                                                          "customer_email",
                                                          "from email address",
                                                          "statement descriptor"};

// Lines without a currency or in another one are skipped, and no matching line gives 0. An
// overflow gives none, so a wrapped total is never returned.
std::optional<std::int64_t> sumOf(const std::vector<PayoutCSV::Line>& lines, const Currency& in,
                                  std::int64_t PayoutCSV::Line::*member) {
    std::int64_t sum = 0;
    for (const auto& line : lines) {
        if (line.currency && *line.currency == in &&
            __builtin_add_overflow(sum, line.*member, &sum)) {
            return std::nullopt;
        }
    }
    return sum;
}

} // namespace

std::optional<std::vector<CsvRecord>> PayoutCSV::table(std::string_view text) {
    // The separator is the candidate found most often in the first line: "a;b;c,d" has two
    // semicolons against one comma, so it is split at semicolons. A tie goes to the earlier
    // candidate, and a line with none of them keeps the comma.
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    char separator = ',';
    std::size_t most = 0;
    for (const char candidate : {',', ';', '\t'}) {
        const auto count =
            static_cast<std::size_t>(std::count(firstLine.begin(), firstLine.end(), candidate));
        if (count > most) {
            most = count;
            separator = candidate;
        }
    }
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string cell;
    std::size_t cells = 0;
    bool quoted = false;
    // Returns false once the file has too many cells, which ends the reading. The clear() is
    // needed because a moved-from string may hold anything.
    const auto closeCell = [&] {
        record.push_back(std::move(cell));
        cell.clear();
        return ++cells <= maxCsvCells;
    };
    const auto closeRecord = [&] {
        // An empty line arrives as one empty cell and is not kept. Its cell still counts towards
        // the limit.
        if (!(record.size() == 1 && record.front().empty())) {
            records.push_back(std::move(record));
        }
        record.clear();
        return records.size() <= maxRecords;
    };
    // When the text already ends with a line break, the added one makes an empty record, which
    // closeRecord drops.
    const std::size_t size = text.size() + 1; // a line feed closes the last record
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\n'; };
    for (std::size_t i = 0; i < size; ++i) {
        const char c = at(i);
        // Inside quotes, separators and line breaks belong to the cell, and a doubled quote stands
        // for one: "a ""b""" in quotes reads as a "b".
        if (quoted) {
            if (c == '"') {
                if (i + 1 < size && at(i + 1) == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            if (!closeCell()) {
                return std::nullopt;
            }
        } else if (c == '\r' || c == '\n') {
            // A carriage return followed by a line feed is one line break, so the line feed is
            // stepped over.
            if (c == '\r' && i + 1 < size && at(i + 1) == '\n') {
                ++i;
            }
            if (!closeCell() || !closeRecord()) {
                return std::nullopt;
            }
        } else {
            cell += c;
        }
    }
    return records;
}

// A single date such as 03/04/2024 cannot tell its order, so the first cell that can decides for
// the whole column: 13/02/2024 means day first, 02/13/2024 month first. A first number above 999
// is a year and says nothing. With no deciding cell the answer is day first.
bool PayoutCSV::dayFirst(std::span<const std::string> cells) {
    for (const auto& cell : cells) {
        const auto numbers = datePieces(cell);
        if (numbers.size() != 3 || numbers[0] > 999) {
            continue;
        }
        if (numbers[0] > 12) {
            return true;
        }
        if (numbers[1] > 12) {
            return false;
        }
    }
    return true;
}

std::optional<LocalDate> PayoutCSV::date(std::string_view cell, bool dayFirst) {
    // Ten characters are the length of an ISO date, so "2024-03-05 10:00" is read without its
    // time. This form has a fixed order and does not depend on `dayFirst`.
    if (const auto iso = LocalDate::fromIso(cell.substr(0, 10))) {
        return iso;
    }
    const auto numbers = datePieces(cell);
    if (numbers.size() != 3) {
        return std::nullopt;
    }
    // A year below 100 is placed in this century: 05/03/24 with the day first is 5 March 2024.
    const std::int64_t year = numbers[2] < 100 ? numbers[2] + 2000 : numbers[2];
    return dayFirst ? LocalDate::make(year, numbers[1], numbers[0])
                    : LocalDate::make(year, numbers[0], numbers[1]);
}

std::optional<PayoutCSV> PayoutCSV::parse(std::span<const std::uint8_t> data) {
    return parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<PayoutCSV> PayoutCSV::parse(std::string_view data) {
    // Checked before any decoding, so that an oversized file costs nothing more and the lengths
    // are not yet cast to 32 bits.
    if (data.size() > maxBytes) {
        return std::nullopt;
    }
    const auto text = csvText(data);
    if (!text) {
        return std::nullopt;
    }
    const auto records = table(*text);
    // A header and at least one record are required, which also makes the access to the second
    // record below valid.
    if (!records || records->size() < 2) {
        return std::nullopt;
    }
    std::vector<std::string> header;
    for (const auto& cell : records->front()) {
        header.push_back(headerName(cell));
    }
    const auto layout = csvLayout(header, (*records)[1]);
    if (!layout) {
        return std::nullopt;
    }
    const auto dateColumn =
        csvColumn(header, {"arrival date", "automatic_payout_effective_at", "available_on", "date",
                           "created", "finished on", "created on"});
    const auto currencyColumn = csvColumn(header, {"currency"});
    const auto grossColumn = csvColumn(header, {"gross", "amount"});
    const auto feeColumn = csvColumn(header, {"fee", "fees", "total fees"});
    const auto netColumn = csvColumn(header, {"net"});
    const auto kindColumn = csvColumn(header, {"reporting_category", "type"});
    std::vector<std::size_t> referenceColumns;
    for (const auto name : referenceNames) {
        if (const auto column = csvColumn(header, {name})) {
            referenceColumns.push_back(*column);
        }
    }
    // Without either column no row could have an amount.
    if (!grossColumn && !netColumn) {
        return std::nullopt;
    }

    // The pointers refer to `records`, which stays unchanged until the end of the function. Rows
    // with nothing but blanks, including rows of bare separators, are left out.
    std::vector<const CsvRecord*> rows;
    for (std::size_t i = 1; i < records->size(); ++i) {
        const auto& record = (*records)[i];
        if (std::any_of(record.begin(), record.end(),
                        [](const std::string& cell) { return !csvTrimmed(cell).empty(); })) {
            rows.push_back(&record);
        }
    }
    std::vector<std::string> dateCells;
    if (dateColumn) {
        for (const auto* row : rows) {
            if (*dateColumn < row->size()) {
                dateCells.push_back((*row)[*dateColumn]);
            }
        }
    }
    // Settled from all rows before the first is read, so that every line of the file uses the same
    // order.
    const bool readDayFirst = dayFirst(dateCells);

    PayoutCSV result;
    result.provider = layout->provider;
    result.providerName = layout->name;
    for (const auto* row : rows) {
        // A missing column and a row too short to reach it both read as an empty cell.
        const auto cellAt = [&](const std::optional<std::size_t>& column) -> std::string_view {
            return column && *column < row->size() ? std::string_view((*row)[*column])
                                                   : std::string_view();
        };
        Line line;
        // An unknown or blank code leaves the currency empty. The line is kept and its amounts are
        // read with two decimals, but currency(), fees() and refunds() pass over it.
        line.currency = Currency::fromCode(csvUppered(csvTrimmed(cellAt(currencyColumn))));
        const std::int64_t minorUnits = line.currency ? line.currency->minorUnits() : 2;
        const std::string kind = csvLowered(csvTrimmed(cellAt(kindColumn)));
        // These rows move the balance out or exchange it, so counting them would add amounts that
        // are neither income nor refund. The plain kind "payout" is skipped for PayPal only; in a
        // Stripe file such rows are kept.
        if (kind.find("withdraw") != std::string::npos ||
            kind.find("transfer to") != std::string::npos ||
            kind.find("conversion") != std::string::npos || (layout->paypal && kind == "payout")) {
            continue;
        }
        std::int64_t fee = csvAmount(cellAt(feeColumn), minorUnits).value_or(0);
        if (fee < 0) {
            fee = -fee; // never the smallest value: amounts are read as magnitudes
        }
        const auto net = csvAmount(cellAt(netColumn), minorUnits);
        std::int64_t gross = 0;
        if (const auto read = csvAmount(cellAt(grossColumn), minorUnits)) {
            // A missing gross is rebuilt from net and fee: 9700 and 300 give 10000. Without a net,
            // or when the sum overflows, the row is skipped.
            gross = *read;
        } else if (!net || __builtin_add_overflow(*net, fee, &gross)) {
            continue;
        }
        // Has to come before the refund test, which would take the negative amount for a refund.
        if (layout->wise && gross < 0) {
            continue;
        }
        // Some rows show a refund by their sign and others only by their kind, so either is
        // enough.
        const bool refund = gross < 0 || kind.find("refund") != std::string::npos ||
                            kind.find("dispute") != std::string::npos ||
                            kind.find("chargeback") != std::string::npos ||
                            kind.find("reversal") != std::string::npos;
        if (refund) {
            // The refunded amount is counted within the fees: a gross of -5000 with a fee of 150
            // gives refund 5000, fees 5150 and net -5150. The net given in the file is not used
            // here.
            const std::int64_t refunded = gross < 0 ? -gross : gross;
            std::int64_t charged = 0;
            if (__builtin_add_overflow(refunded, fee, &charged)) {
                continue; // no true amount to give
            }
            line.fees = charged;
            line.net = -charged;
            line.refund = refunded;
        } else {
            line.gross = gross;
            line.fees = fee;
            // The file's own net is preferred. Only without one is it worked out, as 10000 - 290 =
            // 9710.
            if (net) {
                line.net = *net;
            } else if (__builtin_sub_overflow(gross, fee, &line.net)) {
                continue;
            }
        }
        for (const auto column : referenceColumns) {
            const auto value = csvTrimmed(cellAt(column));
            if (!value.empty()) {
                line.reference += (line.reference.empty() ? "" : " \u00B7 ") + std::string(value);
            }
        }
        // A date that cannot be read leaves the line undated; its amounts still count.
        line.date = date(csvTrimmed(cellAt(dateColumn)), readDayFirst);
        result.lines.push_back(std::move(line));
    }
    // A returned result therefore holds at least one line.
    if (result.lines.empty()) {
        return std::nullopt;
    }
    return result;
}

// The currency used by the most lines, whatever their amounts; none when no line has a known
// currency.
std::optional<Currency> PayoutCSV::currency() const {
    std::map<std::string, std::pair<std::size_t, Currency>> counts;
    for (const auto& line : lines) {
        if (line.currency) {
            // try_emplace leaves an existing entry alone, so the count starts at 0 once and is
            // raised for each line.
            auto [entry, added] = counts.try_emplace(line.currency->code(), 0, *line.currency);
            ++entry->second.first;
        }
    }
    std::optional<Currency> most;
    std::size_t highest = 0;
    for (const auto& [code, entry] : counts) { // codes in order: ties go to the first
        if (entry.first > highest) {
            highest = entry.first;
            most = entry.second;
        }
    }
    return most;
}

// Lines without a known currency are ignored, so such lines beside euro lines do not count as a
// mixture.
bool PayoutCSV::mixesCurrencies() const {
    std::optional<Currency> seen;
    for (const auto& line : lines) {
        if (line.currency) {
            if (seen && !(*seen == *line.currency)) {
                return true;
            }
            seen = line.currency;
        }
    }
    return false;
}

// Includes the refunded amounts, as parse() adds them to the fees of a refund line. Subtracting
// refunds() for the same currency leaves the provider's charges alone.
std::optional<std::int64_t> PayoutCSV::fees(const Currency& in) const {
    return sumOf(lines, in, &Line::fees);
}

// This amount is already part of fees(), so adding the two would count refunds twice.
std::optional<std::int64_t> PayoutCSV::refunds(const Currency& in) const {
    return sumOf(lines, in, &Line::refund);
}

// Compares all lines, as the file may be in any order. Undated lines are passed over, and none is
// returned when no line has a date.
std::optional<LocalDate> PayoutCSV::firstDate() const {
    std::optional<LocalDate> first;
    for (const auto& line : lines) {
        if (line.date && (!first || *line.date < *first)) {
            first = line.date;
        }
    }
    return first;
}

std::optional<LocalDate> PayoutCSV::lastDate() const {
    std::optional<LocalDate> last;
    for (const auto& line : lines) {
        if (line.date && (!last || *last < *line.date)) {
            last = line.date;
        }
    }
    return last;
}

} // namespace rz
