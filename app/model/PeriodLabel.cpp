#include "model/PeriodLabel.h"

#include "core/Localized.h"
#include "ledger/PeriodCalendar.h"
#include "model/Format.h"
#include "store/Business.h"

namespace rz {
namespace {

std::string lastTwoCharacters(std::int64_t number) {
    const std::string text = std::to_string(number);
    return Interface::digits(text.size() <= 2 ? text : text.substr(text.size() - 2));
}

} // namespace

std::string periodLabel(const PeriodRecord& period, std::int64_t fiscalYearStartMonth) {
    if (Business::setupLanguage(Interface::locale()) == "en") {
        return PeriodCalendar::label(period, fiscalYearStartMonth);
    }
    const LocalDate& start = period.startDate;
    const LocalDate& end = period.endDate;
    const std::int64_t fiscalStart =
        fiscalYearStartMonth >= 1 && fiscalYearStartMonth <= 12 ? fiscalYearStartMonth : 1;
    switch (period.kind) {
    case PeriodRecord::Kind::month:
        break;
    case PeriodRecord::Kind::quarter: {
        const long long quarter = (((start.month() - fiscalStart) % 12 + 12) % 12) / 3 + 1;
        if (fiscalStart == 1) {
            return L("Q%lld %lld", {quarter, LocalizedArgument::ungrouped(start.year())},
                     "A quarter of a calendar year, such as Q4 2026");
        }
        const long long fiscalYear = start.month() < fiscalStart ? start.year() - 1 : start.year();
        return L(
            "Q%lld FY%lld/%@",
            {quarter, LocalizedArgument::ungrouped(fiscalYear), lastTwoCharacters(fiscalYear + 1)},
            "A quarter of a fiscal year, such as Q4 FY2026/27");
    }
    case PeriodRecord::Kind::year:
        if (start.month() == 1 && end.month() == 12 && start.year() == end.year()) {
            return Format::year(start.year());
        }
        return L("FY%lld/%@",
                 {LocalizedArgument::ungrouped(start.year()), lastTwoCharacters(start.year() + 1)},
                 "A fiscal year that does not start in January, such as FY2026/27");
    case PeriodRecord::Kind::custom: {
        const bool wholeMonths = start.day() == 1 && end == end.lastOfMonth();
        if (!wholeMonths) {
            return PeriodCalendar::label(period, fiscalStart);
        }
        if (start.year() == end.year() && start.month() == end.month()) {
            break;
        }
        if (start.year() == end.year()) {
            return Format::monthName(start.month()) + " \u2013 " + Format::monthYear(end);
        }
        return Format::monthYear(start) + " \u2013 " + Format::monthYear(end);
    }
    }
    return Format::monthYear(start);
}

} // namespace rz
