#pragma once

#include "extract/Extraction.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// The dates that a label of the family announces, as candidates with an
// empty name: after the label on its line (at `strength`), to its right on
// the same row (strength - 0.03) or just under it (strength - 0.08). A label
// with a `skipBefore` word within 14 characters before it, in it or within 18
// characters after it names another kind of date and is passed over.
std::vector<FieldValue> dateCandidates(std::string_view labels,
                                       std::optional<std::string_view> skipBefore,
                                       const std::vector<ExLine>& lines,
                                       const std::vector<DateToken>& dates, double strength);

// The period the document covers: the first line whose first two dates are a
// labelled or dash-separated range in order. Sets `serviceFrom`, `serviceTo`
// and the field "service_period"; leaves the extraction as it was when no
// line qualifies.
void servicePeriod(Extraction& extraction, const std::vector<ExLine>& lines,
                   const std::vector<DateToken>& dates);

// The due date that payment terms in words set from the issue date: "à 30
// jours", "payable within 30 days", "zahlbar innerhalb von 14 Tagen", "a 30
// días", "entro 30 giorni", "binnen 30 dagen", "خلال 30 يوما", each on a
// line that speaks of payment; "fin de mois" and its kin move it to the end
// of that month. Found by rule, below a printed due date's confidence.
std::optional<FieldValue> dueFromTerms(const std::vector<ExLine>& lines, const LocalDate& issued);

// Two-figure dates that read as well with the year first ("18-06-26" as
// 26 June 2018) turned year first where the page says so: the year first
// is the year of another date printed on it while the reading day first
// gives a year none of them has. Other dates stay as read: a day-first
// reading in the future is more often a misread year, which the date check
// flags, than a year printed first.
void yearFirstWhereThePageSaysSo(std::vector<DateToken>& dates);

// A till's date beside its time with a figure recognition read as a letter
// that looks like it ("25-Q1-16 11:39", "O7/05/17 20:56": O, Q, D or U for a
// 0, I, l or | for a 1), read as the figures, in the page's order of lines,
// when its line holds no other date. The time beside it tells it from a code
// of letters and figures, as does a year printed in full in figures with
// one letter alone in the day and month ("U5/09/2017").
void lettersReadForFigures(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                           DateParser::Order order);

// A till's date beside its time (before or after it) with a figure of its
// day or month recognition read as a figure that looks like it, so that it
// reads as no date ("20:56 67/07/17" for 07/07/17: 6 for 0, 8 for 3 or 0, 7
// for 1, 5 for 6): the one date a single such figure changed gives, in the
// page's order of lines, when its line holds no other date. A date two
// changes bring back as well is left unread, and so is one in the month of
// a date the page reads as printed. Only the lines of the
// `recognised` pages: a text layer prints what it means.
void figuresMisreadInDates(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                           DateParser::Order order, const std::set<std::int64_t>& recognised);

// A till's date before its time with one of its two marks recognition read
// as a small letter or another mark, a space perhaps beside it ("26e 03-18
// 15:25", "26.03-18 15:25", "25 _03-18 18:47" for 26-03-18 and 25-03-18):
// read with the other mark in its place, in the page's order of
// lines, when its line holds no other date. Only the lines of the
// `recognised` pages.
void separatorsReadAsLetters(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                             DateParser::Order order, const std::set<std::int64_t>& recognised);

// A date after the issue date's label whose day, month and year in full
// recognition read with one of their two marks lost ("Date 28/122017",
// "Date 1004/2017" for 28/12/2017 and 10/04/2017): read with the mark in
// its place, when its line holds no other date. Only the lines of the
// `recognised` pages.
void markLostAfterDateLabel(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                            DateParser::Order order, const std::set<std::int64_t>& recognised);

// Drops the dates read right after a telephone or fax label ("Tel. :
// 05.22.95.66.66", "Fax 03-12-2018"): the figures are its number.
void phoneNumbersDropped(std::vector<DateToken>& dates);

// A date of figures recognition read with a space beside one or both of its
// marks ("Échéance 01 /03/2025", "15/ 03 /2025"): read with the spaces left
// out, in the page's order of lines, when its line holds no other date. The
// year in full and the same mark twice; only on the `recognised` pages, since
// a text layer prints its spaces where they stand.
void spacesBesideDateMarks(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                           DateParser::Order order, const std::set<std::int64_t>& recognised);

// The dates recognition read with a year past next year ("18 Mar 2078",
// "09/03/2918" for 2018), on the `recognised` pages, set to the latest year
// one figure away that puts the date no later than a week after `today`: a
// scan misreads a figure, a till does not print a sale decades ahead. A date
// no single figure brings back stays as read, for the date check to flag.
// Returns the dates so set, as they now read.
std::vector<DateToken> misreadYearsMended(std::vector<DateToken>& dates,
                                          const std::set<std::int64_t>& recognised,
                                          const LocalDate& today);

} // namespace rz::Extractor
