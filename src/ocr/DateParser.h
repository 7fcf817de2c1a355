#pragma once

#include "core/LocalDate.h"
#include "ocr/ExLine.h"
#include "ocr/Pattern.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// A calendar date printed in a line.
struct DateToken {
    LocalDate date;
    // The line it was found in, shared by every token of that line.
    std::shared_ptr<const ExLine> line;
    // The whole match in line->text.
    TextRange range;

    std::string raw() const { return std::string(range.of(line->text)); }
    Box box() const { return line->box(range); }

    // Lines compare by value.
    bool operator==(const DateToken& other) const {
        return date == other.date && range == other.range &&
               (line == other.line || (line && other.line && *line == *other.line));
    }
};

// Finds the dates printed in a document's lines: ISO dates, numeric dates,
// dates with month names in English, French, German, Spanish, Italian,
// Portuguese, Dutch and Arabic, and compact forms such as 12jan2024. Pure
// functions: any thread.
namespace DateParser {

// How a numeric date such as 12/05/2024 is read; the caller decides, and the
// other reading is used only when this one gives no real day.
enum class Order { dayFirst, monthFirst };

// The order numeric dates are read in on a document in `language` (a code
// such as "fr"; absent when unknown) for a business that reads them in
// `business` order: day first on a document in any language but English,
// the one language that writes the month first; the business's order on an
// English document or one of unknown language.
Order orderFor(Order business, const std::optional<std::string>& language);

// The order the lines' own numeric dates show: the one in which each date
// that makes a real day in one order only ("03/15/2024", "15/03/2024") is
// read, when at least one does and all agree; absent otherwise. A page that
// prints the month first shows it in its later days of a month, though its
// first twelve read either way. Figures parted by dots never show the month
// first: no country writes its dates so.
std::optional<Order> orderShown(const std::vector<ExLine>& lines);

// Whether a text names a date by its label, in a language read ("Date",
// "Datum", "Fecha", "Data", "Tarikh", "تاريخ").
bool namesADate(std::string_view text);

// The order the dates of `lines` are read in: `orderFor(business, language)`,
// save that a document in English (or of unknown language), which writes
// dates both ways, is read in the order its own dates show when they show one.
Order orderFor(Order business, const std::optional<std::string>& language,
               const std::vector<ExLine>& lines);

// Every date of the lines, line by line; within a line the ISO dates first,
// then day-month-name, month-name-day, compact and numeric dates, each in text
// order. A match that overlaps a date already found in its line is dropped.
std::vector<DateToken> find(const std::vector<ExLine>& lines, Order order);

// The day of a month named in any of the known languages (case and full stops
// at either end ignored, then diacritics); absent without a day or a year, for
// an unknown name or an impossible day.
std::optional<LocalDate> make(std::optional<std::int64_t> day, std::string_view monthName,
                              std::optional<std::int64_t> year);

// The month names, lower case, with their month numbers.
const std::vector<std::pair<std::string, int>>& months();

} // namespace DateParser
} // namespace rz
