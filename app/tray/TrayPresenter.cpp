/*
 * Decides what the tray item shows, apart from any widget. TrayFacts::of copies what is needed out
 * of the model once, and the state, sync line and menu are then worked out from that copy alone,
 * so they agree with each other when given the same facts. The menu comes out as plain entries
 * that carry an action instead of running it. When a pause is chosen, pauseEnd turns its action
 * into the moment the pause ends.
 */
#include "tray/TrayPresenter.h"

#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/Moments.h"

#include <algorithm>

namespace rz {

namespace {

QString trayItemText(const std::string& text) {
    return QString::fromStdString(text);
}

TrayMenuEntry trayEntry(QString title, TrayAction action, QString shortcut = {}) {
    TrayMenuEntry entry;
    entry.title = std::move(title);
    entry.action = action;
    entry.shortcut = std::move(shortcut);
    return entry;
}

// Raises `latest` only for a later time, so calls over several lists add up to the latest of them
// all. Records that never synced are passed over, and `latest` stays empty when no record has
// synced.
void noteLatestSync(std::optional<Instant>& latest, const AppModel::Sources& records) {
    for (const SourceRecord& record : records) {
        if (record.lastSyncAt && (!latest || *record.lastSyncAt > *latest)) {
            latest = record.lastSyncAt;
        }
    }
}

} // namespace

TrayFacts TrayFacts::of(const AppModel& model) {
    TrayFacts facts;
    facts.now = model.services().clock->now();
    facts.calendar = model.services().clock->calendar();
    facts.pausedUntil = model.intake().pausedUntil();
    facts.reviewCount = static_cast<std::int64_t>(model.review().size());
    for (const auto& [sourceID, error] : model.intake().mailErrors()) {
        const auto& mailboxes = model.intake().mailboxes();
        const auto named =
            std::find_if(mailboxes.begin(), mailboxes.end(), [&id = sourceID](const auto& box) {
                return QString::fromStdString(box.id) == id;
            });
        // An error whose id matches no mailbox is still listed, under a general name, so the
        // failure shows in both the picture and the menu.
        QString name = named != mailboxes.end() ? QString::fromStdString(named->displayName)
                                                : trayItemText(L("A mailbox"));
        facts.mailErrors.emplace_back(std::move(name), error);
    }
    if (!model.intake().mailProgress().empty()) {
        // Several mailboxes may be syncing at once, but the menu has a single sync line, so one
        // progress text is enough.
        facts.progress = model.intake().mailProgress().begin()->second;
    }
    facts.reading = !model.busy().isEmpty();
    noteLatestSync(facts.lastSync, model.intake().mailboxes());
    noteLatestSync(facts.lastSync, model.intake().sources());
    facts.hasSources = !model.intake().mailboxes().empty() || !model.intake().sources().empty();
    return facts;
}

// The order of the tests is the order of precedence. A paused sync with two failed mailboxes is
// `paused`, and five documents waiting while mail is fetched give `fetching`; they show as
// `waiting` only once nothing above applies.
TrayState trayState(const TrayFacts& facts) {
    if (facts.paused()) {
        return TrayState::paused;
    }
    if (!facts.mailErrors.empty()) {
        return TrayState::failing;
    }
    if (facts.progress || facts.reading) {
        return TrayState::fetching;
    }
    if (facts.reviewCount > 0) {
        return TrayState::waiting;
    }
    return TrayState::idle;
}

QString trayBadge(std::int64_t reviewCount) {
    if (reviewCount <= 0) {
        return {};
    }
    if (reviewCount > 99) {
        return QString::fromStdString(Interface::digits("99+"));
    }
    return QString::fromStdString(Format::count(reviewCount));
}

QString trayToolTip(std::int64_t reviewCount) {
    if (reviewCount > 0) {
        return trayItemText(L("Rizozazez Zudur: %lld need review", {reviewCount}));
    }
    return trayItemText(L("Rizozazez Zudur: nothing waiting"));
}

QString traySyncLine(const TrayFacts& facts) {
    // Progress is tested before the pause, unlike in trayState. If a mailbox still reports
    // progress after a pause was chosen, the line shows that progress while the picture shows the
    // pause.
    if (facts.progress) {
        return *facts.progress;
    }
    if (facts.paused()) {
        // Tested before the time is formatted, because this value marks a pause with no end to
        // show.
        if (facts.pausedUntil == IntakeFacet::pauseUntilResumed()) {
            return trayItemText(L("Sync paused"));
        }
        const QString until = Moments::shortTime(facts.pausedUntil, facts.now, facts.calendar);
        return trayItemText(L("Sync paused until %@", {until.toStdString()}));
    }
    if (facts.lastSync) {
        const QString when = Moments::relative(*facts.lastSync, facts.now);
        return trayItemText(L("Last sync %@", {when.toStdString()}));
    }
    return facts.hasSources ? trayItemText(L("Not synced yet")) : trayItemText(L("No sources yet"));
}

std::vector<TrayMenuEntry> trayMenu(const TrayFacts& facts) {
    std::vector<TrayMenuEntry> menu;
    TrayMenuEntry review =
        trayEntry(facts.reviewCount > 0 ? trayItemText(L("%lld need review", {facts.reviewCount}))
                                        : trayItemText(L("Nothing needs review")),
                  TrayAction::openReview);
    review.bold = true;
    menu.push_back(std::move(review));

    TrayMenuEntry sync = trayEntry(traySyncLine(facts), TrayAction::none);
    // This entry only informs: it is disabled and carries no action.
    sync.enabled = false;
    menu.push_back(std::move(sync));

    // One entry per failed mailbox, so two failures add two lines; each leads to the sources.
    for (const auto& [name, error] : facts.mailErrors) {
        menu.push_back(
            trayEntry(trayItemText(L("%@: %@ — Fix…", {name.toStdString(), error.toStdString()})),
                      TrayAction::openSources));
    }
    // An entry without a title is a separator, which is how TrayItem::fillMenu reads it. Every
    // real entry therefore needs a title.
    menu.push_back(TrayMenuEntry{});
    menu.push_back(trayEntry(trayItemText(L("Sync now")), TrayAction::syncNow));
    if (facts.paused()) {
        menu.push_back(trayEntry(trayItemText(L("Resume sync")), TrayAction::resume));
    } else {
        // The action is `none` because an entry with a submenu only opens it; fillMenu connects no
        // action for such an entry.
        TrayMenuEntry pause = trayEntry(trayItemText(L("Pause sync")), TrayAction::none);
        pause.submenu = {
            trayEntry(trayItemText(L("For 1 hour")), TrayAction::pauseForAnHour),
            trayEntry(trayItemText(L("Until tomorrow")), TrayAction::pauseUntilTomorrow),
            trayEntry(trayItemText(L("Until I resume")), TrayAction::pauseUntilResumed),
        };
        menu.push_back(std::move(pause));
    }
    menu.push_back(TrayMenuEntry{});
    menu.push_back(trayEntry(trayItemText(L("Open Rizozazez Zudur")), TrayAction::openApp,
                             QStringLiteral("Ctrl+O")));
    menu.push_back(trayEntry(trayItemText(L("Settings…")), TrayAction::openSettings,
                             QStringLiteral("Ctrl+,")));
    menu.push_back(trayEntry(trayItemText(L("Quit Rizozazez Zudur")), TrayAction::quit,
                             QStringLiteral("Ctrl+Q")));
    return menu;
}

std::optional<Instant> pauseEnd(TrayAction action, Instant now, const LocalCalendar& calendar) {
    using namespace std::chrono_literals;
    switch (action) {
    case TrayAction::pauseForAnHour:
        return now + 1h;
    case TrayAction::pauseUntilTomorrow: {
        // Going 24 hours ahead and then taking that day's morning needs no date arithmetic. On an
        // ordinary day, a pause chosen on Monday at 22:30 lands on Tuesday 22:30 and ends on
        // Tuesday at 08:00, after 9.5 hours. Chosen on Tuesday at 01:00, it ends on Wednesday at
        // 08:00, after 31 hours.
        const Instant dayLater = now + 24h;
        if (const auto day = calendar.day(dayLater)) {
            // The time of day is given in minutes: 8 * 60 = 480 is 08:00.
            if (const auto morning = calendar.at(*day, 8 * 60)) {
                return *morning;
            }
        }
        return dayLater;
    }
    case TrayAction::pauseUntilResumed:
        return IntakeFacet::pauseUntilResumed();
    default:
        return std::nullopt;
    }
}

} // namespace rz
