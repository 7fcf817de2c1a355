#include "model/Moments.h"

#include "core/Localized.h"
#include "model/Format.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {

namespace {

QString momentText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

namespace Moments {

QString relative(Instant then, Instant now) {
    const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(now - then).count();
    if (minutes < 1) {
        return momentText(L("just now"));
    }
    if (minutes < 60) {
        return momentText(L("%lld min ago", {minutes}));
    }
    if (minutes < 1440) {
        return momentText(L("%lld h ago", {minutes / 60}));
    }
    return momentText(L("%lld days ago", {minutes / 1440}));
}

QString shortTime(Instant when, Instant now, const LocalCalendar& calendar) {
    const bool english = Interface::locale().starts_with("en");
    const auto day = calendar.day(when);
    const bool today = day && day == calendar.day(now);
    if (today) {
        return momentText(Format::moment(when, calendar.zoneId(), english, "HH:mm", "HHmm"));
    }
    return momentText(Format::moment(when, calendar.zoneId(), english, "d MMM HH:mm", "dMMMHHmm"));
}

} // namespace Moments
} // namespace rz
