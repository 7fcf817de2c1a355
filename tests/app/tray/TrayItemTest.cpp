#include "tray/TrayItem.h"

#include "Documents/DocumentsFacet.h"
#include "Intake/IntakeFacet.h"
#include "model/AppModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace tray_item_test {

using namespace std::chrono_literals;

LocalCalendar parisCalendar() {
    return *LocalCalendar::named("Europe/Paris");
}

Instant parisTime(int day, int minute) {
    return *parisCalendar().at(*LocalDate::make(2026, 12, day), minute);
}

struct Heard {
    std::vector<std::string> calls;
};

class HeardRoutines final : public StoreRoutines {
public:
    explicit HeardRoutines(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
    void updateMenuBar(AppModel&) override { heard_->calls.push_back("updateMenuBar"); }

private:
    std::shared_ptr<Heard> heard_;
};

class HeardWatchers final : public MailWatchers {
public:
    explicit HeardWatchers(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
    void start(AppModel&) override { heard_->calls.push_back("startMail"); }
    void stop() override { heard_->calls.push_back("stopMail"); }

private:
    std::shared_ptr<Heard> heard_;
};

// A model without a store on a fixed Paris clock, with the preferences kept
// so that a second model stands for the next launch.
struct TrayFixture {
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(parisTime(17, 10 * 60), parisCalendar());

    std::unique_ptr<AppModel> launch() {
        AppServices services;
        services.clock = clock;
        services.preferences = preferences;
        services.routines = std::make_shared<HeardRoutines>(heard);
        services.mailWatchers = std::make_shared<HeardWatchers>(heard);
        return std::make_unique<AppModel>(std::move(services));
    }
};

std::optional<double> storedPause(const Preferences& preferences) {
    const auto value = preferences.value("Rizozazez.syncPausedUntil");
    if (!value) {
        return std::nullopt;
    }
    return value->get<double>();
}

QAction* actionTitled(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) {
            return action;
        }
        if (action->menu()) {
            if (QAction* inner = actionTitled(*action->menu(), title)) {
                return inner;
            }
        }
    }
    return nullptr;
}

TEST(TrayPause, pausing_for_an_hour_keeps_the_pause_stops_mail_and_confirms_the_time) {
    TrayFixture fixture;
    auto model = fixture.launch();
    TrayItem item(*model, [] { return false; });
    item.perform(TrayAction::pauseForAnHour);

    EXPECT_EQ(model->intake().pausedUntil(), parisTime(17, 11 * 60));
    EXPECT_EQ(model->toast(), QStringLiteral("Sync paused until 11:00"));
    EXPECT_EQ(fixture.heard->calls, (std::vector<std::string>{"stopMail", "updateMenuBar"}));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(parisTime(17, 11 * 60).time_since_epoch());
    EXPECT_EQ(storedPause(*fixture.preferences), static_cast<double>(seconds.count()));

    item.rebuildMenu();
    ASSERT_NE(actionTitled(item.menu(), QStringLiteral("Sync paused until 11:00")), nullptr);
    EXPECT_FALSE(actionTitled(item.menu(), QStringLiteral("Sync paused until 11:00"))->isEnabled());
}

TEST(TrayPause, until_tomorrow_late_at_night_names_the_day_in_the_toast) {
    TrayFixture fixture;
    fixture.clock->set(parisTime(17, 23 * 60 + 30));
    auto model = fixture.launch();
    TrayItem item(*model, [] { return false; });
    item.rebuildMenu();
    QAction* tomorrow = actionTitled(item.menu(), QStringLiteral("Until tomorrow"));
    ASSERT_NE(tomorrow, nullptr);
    tomorrow->trigger();
    EXPECT_EQ(model->intake().pausedUntil(), parisTime(18, 8 * 60));
    EXPECT_EQ(model->toast(), QStringLiteral("Sync paused until 18\u00A0Dec\u00A008:00"));
}

TEST(TrayPause, a_pause_until_resumed_survives_a_relaunch) {
    TrayFixture fixture;
    {
        auto model = fixture.launch();
        TrayItem(*model, [] { return false; }).perform(TrayAction::pauseUntilResumed);
        EXPECT_EQ(model->toast(), QStringLiteral("Sync paused until you resume it"));
    }
    fixture.clock->advance(24h * 400);
    auto relaunched = fixture.launch();
    EXPECT_EQ(relaunched->intake().pausedUntil(), IntakeFacet::pauseUntilResumed());
    TrayItem item(*relaunched, [] { return false; });
    item.rebuildMenu();
    EXPECT_NE(actionTitled(item.menu(), QStringLiteral("Sync paused")), nullptr);
    EXPECT_NE(actionTitled(item.menu(), QStringLiteral("Resume sync")), nullptr);
    EXPECT_EQ(trayState(TrayFacts::of(*relaunched)), TrayState::paused);
}

TEST(TrayPause, sync_now_resumes_a_pause_before_asking_for_a_sync) {
    struct Case {
        const char* name;
        bool paused;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"while paused", true, {"startMail", "updateMenuBar"}},
        {"while not paused", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayFixture fixture;
        auto model = fixture.launch();
        TrayItem item(*model, [] { return false; });
        if (c.paused) {
            model->intake().pauseSync(fixture.clock->now() + 1h);
        }
        fixture.heard->calls.clear();
        QSignalSpy sync(&item, &TrayItem::syncRequested);
        item.perform(TrayAction::syncNow);
        EXPECT_EQ(sync.size(), 1);
        EXPECT_EQ(model->intake().pausedUntil(), Instant::min());
        EXPECT_FALSE(storedPause(*fixture.preferences));
        EXPECT_EQ(fixture.heard->calls, c.calls);
    }
}

TEST(TrayMenuActions, the_review_entry_clears_the_search_and_brings_the_window_forward) {
    TrayFixture fixture;
    auto model = fixture.launch();
    int broughtForward = 0;
    model->openMainWindow = [&] { ++broughtForward; };
    model->setSection(Section::library);
    model->documents().setSearch(QStringLiteral("invoice 2026"));
    TrayItem item(*model, [] { return false; });
    item.rebuildMenu();
    QAction* review = actionTitled(item.menu(), QStringLiteral("Nothing needs review"));
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->font().bold());
    review->trigger();
    EXPECT_EQ(model->section(), Section::review);
    EXPECT_TRUE(model->documents().search().isEmpty());
    EXPECT_EQ(broughtForward, 1);

    model->intake().setMailboxes(
        {SourceRecord::create("box-1", "e", SourceRecord::Kind::imap, "Work & Co", std::nullopt,
                              std::nullopt, fixture.clock->now())});
    model->intake().setMailErrors({{QStringLiteral("box-1"), QStringLiteral("Password rejected")},
                                   {QStringLiteral("gone"), QStringLiteral("Server unreachable")}});
    item.rebuildMenu();
    QAction* fix =
        actionTitled(item.menu(), QStringLiteral("Work && Co: Password rejected — Fix…"));
    ASSERT_NE(fix, nullptr) << "an ampersand in a name stays a character";
    EXPECT_NE(actionTitled(item.menu(), QStringLiteral("A mailbox: Server unreachable — Fix…")),
              nullptr);
    fix->trigger();
    EXPECT_EQ(model->section(), Section::sources);
    EXPECT_EQ(broughtForward, 2);

    QSignalSpy settings(&item, &TrayItem::settingsRequested);
    actionTitled(item.menu(), QStringLiteral("Settings…"))->trigger();
    EXPECT_EQ(settings.size(), 1);
}

TEST(TraySetting, the_item_follows_the_preference_where_a_tray_host_runs) {
    TrayFixture fixture;
    auto model = fixture.launch();
    bool hostRunning = false;
    TrayItem item(*model, [&] { return hostRunning; });

    item.applyMenuBarSetting();
    EXPECT_FALSE(item.installed()) << "no tray host: no item, and no complaint";

    hostRunning = true;
    struct Step {
        const char* name;
        std::optional<nlohmann::json> value;
        bool installed;
    };
    const Step steps[] = {
        {"no preference", std::nullopt, true}, {"switched off", false, false},
        {"not a Bool", "off", true},           {"switched off again", false, false},
        {"switched on", true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.value) {
            fixture.preferences->setValue("Rizozazez.menuBarItem", *step.value);
        }
        item.applyMenuBarSetting();
        EXPECT_EQ(item.installed(), step.installed);
    }
    // Installing twice keeps one item, redrawn.
    item.applyMenuBarSetting();
    EXPECT_TRUE(item.installed());
    EXPECT_EQ(item.toolTip(), QStringLiteral("Rizozazez Zudur: nothing waiting"));
}

TEST(TraySetting, a_model_that_is_gone_leaves_an_empty_menu) {
    TrayFixture fixture;
    auto model = fixture.launch();
    TrayItem item(*model, [] { return true; });
    model.reset();
    item.rebuildMenu();
    EXPECT_TRUE(item.menu().actions().isEmpty());
    item.perform(TrayAction::pauseForAnHour);
    item.update();
    EXPECT_TRUE(item.iconImage().isNull());
}

} // namespace tray_item_test
} // namespace rz
