#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// One worksheet of a workbook: its tab, the header row, the column widths and
// the data rows below the header.
struct XLSXSheet {
    // One cell. `number` carries its value as a plain decimal text ("-1234.50")
    // and the count of decimals to show.
    struct Cell {
        enum class Kind { text, number, integer, date, empty };

        static Cell text(std::string value) { return Cell{Kind::text, std::move(value), 0, {}}; }
        static Cell number(std::string value, std::int64_t decimals) {
            return Cell{Kind::number, std::move(value), decimals, {}};
        }
        static Cell integer(std::int64_t value) { return Cell{Kind::integer, {}, value, {}}; }
        static Cell date(LocalDate value) { return Cell{Kind::date, {}, 0, value}; }
        static Cell empty() { return Cell{Kind::empty, {}, 0, {}}; }

        Kind kind;
        std::string value;            // text, number
        std::int64_t whole = 0;       // decimals of number, value of integer
        std::optional<LocalDate> day; // date

        bool operator==(const Cell&) const = default;
    };

    // Without `widths`, each column's width follows its header: its length in
    // characters plus 4, between 10 and 40. Given widths are used as they are.
    XLSXSheet(std::string name, std::vector<std::string> headers,
              std::optional<std::vector<double>> widths = std::nullopt,
              std::vector<std::vector<Cell>> rows = {});

    // The width the rule gives a header.
    static double widthFor(std::string_view header);

    std::string name;
    std::vector<std::string> headers;
    std::vector<double> widths;
    std::vector<std::vector<Cell>> rows;
};

// Writes a small, self-contained spreadsheet workbook (.xlsx, transitional
// SpreadsheetML): one worksheet per sheet, a bold frozen header row, fixed
// column widths, an autofilter over the data, inline strings, numbers with 0
// to 4 decimals, whole numbers and yyyy-mm-dd dates. Nothing else: no shared
// strings, formulas, document properties or print settings.
namespace XLSXWriter {
// The workbook's bytes, every part dated `modified`. Throws the ZIP writer's errors.
std::vector<std::uint8_t> data(const std::vector<XLSXSheet>& sheets, Instant modified);

// The building blocks, exposed for tests.
std::string contentTypes(std::size_t sheetCount);
std::string workbook(const std::vector<XLSXSheet>& sheets);
std::string workbookRels(std::size_t sheetCount);
std::string styles();
std::string worksheet(const XLSXSheet& sheet);
// Drops the characters a tab name cannot hold ([ ] : * ? / \) and keeps the first 31.
std::string sheetName(std::string_view name);
// XML escaping of the five special characters; control characters other than
// tab, line feed and carriage return are dropped.
std::string escape(std::string_view text);
// Column letters of a 0-based index: 0 A, 25 Z, 26 AA, 702 AAA.
std::string column(std::size_t index);
// Whether a number cell's text reads as a plain decimal number; other texts
// are written as inline strings so they cannot break the sheet's XML.
bool isPlainNumber(std::string_view text);
} // namespace XLSXWriter

} // namespace rz
