#pragma once

#include "core/LocalDate.h"
#include "extract/Extraction.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"

#include <optional>
#include <vector>

namespace rz::Extractor {

// Whether the date is labelled as a date of another kind (birth, creation,
// departure or arrival, check-in or check-out, expiry, validity, issue of an
// identity paper): by the 32 characters before it on its line or, when those
// hold at most two letters, by the end of the nearest line to its left on
// the same row.
bool isOtherDate(const DateToken& date, const std::vector<ExLine>& lines);

// Document-date candidates from place-and-date openings ("Paris, le 3 mars
// 2025", "Fait à Rabat le …"), one per such date at 0.9, in the dates' order;
// a prefix naming a due date or another kind of date yields none.
std::vector<FieldValue> datelineCandidates(const std::vector<DateToken>& dates);

// A statement's period: the leftmost date on the row of the first
// opening-balance line that has a dated row, to the same for the first
// closing-balance line, with the opening line. Absent without both, or when
// the closing day comes before the opening day.
struct StatementPeriod {
    LocalDate from;
    LocalDate to;
    ExLine line;
};
std::optional<StatementPeriod> statementPeriod(const std::vector<ExLine>& lines,
                                               const std::vector<DateToken>& dates);

} // namespace rz::Extractor
