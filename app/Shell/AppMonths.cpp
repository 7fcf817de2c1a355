/*
 * Passes each month name to L as its own literal, in calendar order, because callers index by
 * position.
 */
#include "Shell/AppMonths.h"

#include "core/Localized.h"

namespace rz::PeriodMonth {

std::vector<std::string> names() {
    return {L("January"),   L("February"), L("March"),    L("April"),
            L("May"),       L("June"),     L("July"),     L("August"),
            L("September"), L("October"),  L("November"), L("December")};
}

} // namespace rz::PeriodMonth
