#pragma once

#include "core/Instant.h"
#include "income/LocalCalendar.h"

#include <QString>

namespace rz::Moments {

// Moments as the screens say them.
//
// The time from `then` to `now`: "just now", then minutes, hours and
// days ago.
QString relative(Instant then, Instant now);
// A moment as a short clock time in `calendar`'s zone: "HH:mm" within
// the day of `now`, else with the day and month ("d MMM HH:mm" in
// English, the interface locale's own arrangement otherwise).
QString shortTime(Instant when, Instant now, const LocalCalendar& calendar);

} // namespace rz::Moments
