#include "tray/TrayPresenter.h"

#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Moments.h"
#include "tray/TrayIconImage.h"

#include <gtest/gtest.h>

namespace rz {
namespace tray_presenter_test {

using namespace std::chrono_literals;

LocalCalendar paris() {
    return *LocalCalendar::named("Europe/Paris");
}

// The moment Paris's clock shows `minute` minutes after midnight on the day.
Instant parisAt(int year, int month, int day, int minute) {
    return *paris().at(*LocalDate::make(year, month, day), minute);
}

TrayFacts factsAt(Instant now) {
    TrayFacts facts;
    facts.now = now;
    facts.calendar = paris();
    return facts;
}

const Instant morning = parisAt(2026, 12, 17, 10 * 60);

TEST(TrayState, the_first_state_that_applies_is_shown) {
    struct Case {
        const char* name;
        std::function<void(TrayFacts&)> set;
        TrayState state;
    };
    const Case cases[] = {
        {"nothing at all", [](TrayFacts&) {}, TrayState::idle},
        {"documents to review", [](TrayFacts& f) { f.reviewCount = 3; }, TrayState::waiting},
        {"a file being read",
         [](TrayFacts& f) {
             f.reading = true;
             f.reviewCount = 3;
         },
         TrayState::fetching},
        {"mail being fetched", [](TrayFacts& f) { f.progress = QStringLiteral("Box: 2 of 9"); },
         TrayState::fetching},
        {"a mailbox failed while mail is fetched",
         [](TrayFacts& f) {
             f.progress = QStringLiteral("Box: 2 of 9");
             f.mailErrors = {{QStringLiteral("Work"), QStringLiteral("Password rejected")}};
         },
         TrayState::failing},
        {"paused with a mailbox error",
         [](TrayFacts& f) {
             f.pausedUntil = f.now + 1h;
             f.mailErrors = {{QStringLiteral("Work"), QStringLiteral("Password rejected")}};
         },
         TrayState::paused},
        {"a pause that has run out", [](TrayFacts& f) { f.pausedUntil = f.now - 1s; },
         TrayState::idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayFacts facts = factsAt(morning);
        c.set(facts);
        EXPECT_EQ(trayState(facts), c.state);
    }
}

TEST(TrayBadge, the_count_stops_at_99_plus_while_the_tooltip_gives_it_whole) {
    struct Case {
        std::int64_t count;
        const char* badge;
        const char* toolTip;
    };
    const Case cases[] = {
        {0, "", "Rizozazez Zudur: nothing waiting"},
        {1, "1", "Rizozazez Zudur: 1 needs review"},
        {99, "99", "Rizozazez Zudur: 99 need review"},
        {100, "99+", "Rizozazez Zudur: 100 need review"},
        {4321, "99+", "Rizozazez Zudur: 4,321 need review"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(trayBadge(c.count), QString::fromUtf8(c.badge));
        EXPECT_EQ(trayToolTip(c.count), QString::fromUtf8(c.toolTip));
    }
    // The badge writes its digits as the tooltip and every other number do.
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(trayBadge(12), QStringLiteral("\u0661\u0662"));
    EXPECT_EQ(trayBadge(100), QStringLiteral("\u0669\u0669+"));
    Interface::setLocale(nullptr);
}

TEST(TraySyncLine, the_line_says_the_first_of_progress_pause_and_last_sync) {
    struct Case {
        const char* name;
        std::function<void(TrayFacts&)> set;
        const char* line;
    };
    const Case cases[] = {
        {"no sources", [](TrayFacts&) {}, "No sources yet"},
        {"sources never synced", [](TrayFacts& f) { f.hasSources = true; }, "Not synced yet"},
        {"synced moments ago",
         [](TrayFacts& f) {
             f.hasSources = true;
             f.lastSync = f.now - 20s;
         },
         "Last sync just now"},
        {"synced minutes ago",
         [](TrayFacts& f) {
             f.hasSources = true;
             f.lastSync = f.now - 59min;
         },
         "Last sync 59 min ago"},
        {"synced hours ago", [](TrayFacts& f) { f.lastSync = f.now - 150min; },
         "Last sync 2 h ago"},
        {"synced days ago", [](TrayFacts& f) { f.lastSync = f.now - 49h; }, "Last sync 2 days ago"},
        {"paused until later today",
         [](TrayFacts& f) {
             f.lastSync = f.now - 49h;
             f.pausedUntil = f.now + 1h;
         },
         "Sync paused until 11:00"},
        {"paused until tomorrow",
         [](TrayFacts& f) { f.pausedUntil = parisAt(2026, 12, 18, 8 * 60); },
         "Sync paused until 18\u00A0Dec\u00A008:00"},
        {"paused until resumed",
         [](TrayFacts& f) { f.pausedUntil = IntakeFacet::pauseUntilResumed(); }, "Sync paused"},
        {"mail being fetched while paused",
         [](TrayFacts& f) {
             f.pausedUntil = IntakeFacet::pauseUntilResumed();
             f.progress = QStringLiteral("Work: 4 of 12");
         },
         "Work: 4 of 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayFacts facts = factsAt(morning);
        c.set(facts);
        EXPECT_EQ(traySyncLine(facts), QString::fromUtf8(c.line));
    }
}

// The menu as lines: "title [action] (disabled) {bold} <shortcut>", submenus
// indented, separators as "-".
std::vector<std::string> lines(const std::vector<TrayMenuEntry>& menu,
                               const std::string& indent = "") {
    std::vector<std::string> out;
    for (const TrayMenuEntry& entry : menu) {
        if (entry.separator()) {
            out.push_back(indent + "-");
            continue;
        }
        std::string line = indent + entry.title.toStdString();
        if (entry.action != TrayAction::none) {
            line += " [" + std::to_string(static_cast<int>(entry.action)) + "]";
        }
        if (!entry.enabled) {
            line += " (disabled)";
        }
        if (entry.bold) {
            line += " {bold}";
        }
        if (!entry.shortcut.isEmpty()) {
            line += " <" + entry.shortcut.toStdString() + ">";
        }
        out.push_back(line);
        for (const std::string& sub : lines(entry.submenu, indent + "  ")) {
            out.push_back(sub);
        }
    }
    return out;
}

std::string action(TrayAction a) {
    return " [" + std::to_string(static_cast<int>(a)) + "]";
}

TEST(TrayMenu, the_menu_offers_pausing_while_sync_runs) {
    TrayFacts facts = factsAt(morning);
    facts.reviewCount = 150;
    facts.hasSources = true;
    facts.mailErrors = {{QStringLiteral("Work"), QStringLiteral("Password rejected")},
                        {QStringLiteral("A mailbox"), QStringLiteral("Server unreachable")}};
    const std::vector<std::string> expected = {
        "150 need review" + action(TrayAction::openReview) + " {bold}",
        "Not synced yet (disabled)",
        "Work: Password rejected — Fix…" + action(TrayAction::openSources),
        "A mailbox: Server unreachable — Fix…" + action(TrayAction::openSources),
        "-",
        "Sync now" + action(TrayAction::syncNow),
        "Pause sync",
        "  For 1 hour" + action(TrayAction::pauseForAnHour),
        "  Until tomorrow" + action(TrayAction::pauseUntilTomorrow),
        "  Until I resume" + action(TrayAction::pauseUntilResumed),
        "-",
        "Open Rizozazez Zudur" + action(TrayAction::openApp) + " <Ctrl+O>",
        "Settings…" + action(TrayAction::openSettings) + " <Ctrl+,>",
        "Quit Rizozazez Zudur" + action(TrayAction::quit) + " <Ctrl+Q>",
    };
    EXPECT_EQ(lines(trayMenu(facts)), expected);
}

TEST(TrayMenu, a_pause_in_force_is_offered_to_resume) {
    TrayFacts facts = factsAt(morning);
    facts.pausedUntil = IntakeFacet::pauseUntilResumed();
    const auto menu = lines(trayMenu(facts));
    ASSERT_GE(menu.size(), 6u);
    EXPECT_EQ(menu[0], "Nothing needs review" + action(TrayAction::openReview) + " {bold}");
    EXPECT_EQ(menu[1], "Sync paused (disabled)");
    EXPECT_EQ(menu[3], "Sync now" + action(TrayAction::syncNow));
    EXPECT_EQ(menu[4], "Resume sync" + action(TrayAction::resume));
    EXPECT_EQ(menu[5], "-");
}

TEST(PauseEnd, pauses_end_an_hour_on_tomorrow_morning_or_never) {
    struct Case {
        const char* name;
        Instant now;
        TrayAction choice;
        std::optional<Instant> end;
    };
    const Case cases[] = {
        {"an hour from ten", morning, TrayAction::pauseForAnHour, morning + 1h},
        {"tomorrow from half past eleven at night", parisAt(2026, 12, 17, 23 * 60 + 30),
         TrayAction::pauseUntilTomorrow, parisAt(2026, 12, 18, 8 * 60)},
        {"tomorrow from just after midnight", parisAt(2026, 12, 18, 10),
         TrayAction::pauseUntilTomorrow, parisAt(2026, 12, 19, 8 * 60)},
        // The clocks go forward that night: 08:00 comes 22 hours later.
        {"tomorrow across the change to summer time", parisAt(2026, 3, 28, 9 * 60),
         TrayAction::pauseUntilTomorrow, parisAt(2026, 3, 29, 8 * 60)},
        {"until resumed", morning, TrayAction::pauseUntilResumed, IntakeFacet::pauseUntilResumed()},
        {"not a pause", morning, TrayAction::resume, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pauseEnd(c.choice, c.now, paris()), c.end);
    }
    EXPECT_EQ(parisAt(2026, 3, 29, 8 * 60) - parisAt(2026, 3, 28, 9 * 60), 22h);
}

TEST(TrayIconImage, the_badge_is_drawn_only_with_a_count) {
    // How many badge-red pixels the top right corner holds, and how far left
    // the badge reaches along its middle row.
    const auto badgeRed = [](const QImage& image) {
        int red = 0;
        for (int y = 0; y < image.height() / 3; ++y) {
            for (int x = image.width() * 2 / 3; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 255 && qRed(pixel) > 180 && qGreen(pixel) < 90) {
                    ++red;
                }
            }
        }
        return red;
    };
    const auto badgeLeftEdge = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, image.height() / 4);
            if (qAlpha(pixel) == 255 && qRed(pixel) > 180 && qGreen(pixel) < 90) {
                return x;
            }
        }
        return image.width();
    };
    const QImage plain = trayIconImage(TrayState::idle, {}, 64, Qt::black);
    const QImage counted = trayIconImage(TrayState::waiting, QStringLiteral("7"), 64, Qt::black);
    const QImage many = trayIconImage(TrayState::waiting, QStringLiteral("99+"), 64, Qt::black);
    EXPECT_EQ(badgeRed(plain), 0);
    EXPECT_GT(badgeRed(counted), 100);
    EXPECT_LT(badgeLeftEdge(many), badgeLeftEdge(counted)) << "the wider count gets a wider badge";
    EXPECT_EQ(qAlpha(plain.pixel(1, 1)), 0) << "the ground stays transparent";

    // Each state has a picture of its own.
    const TrayState states[] = {TrayState::paused, TrayState::failing, TrayState::fetching,
                                TrayState::waiting, TrayState::idle};
    for (TrayState a : states) {
        for (TrayState b : states) {
            if (a != b) {
                EXPECT_NE(trayIconImage(a, {}, 64, Qt::black), trayIconImage(b, {}, 64, Qt::black));
            }
        }
    }
}

TEST(ShortTime, other_languages_arrange_day_month_and_time_their_own_way) {
    struct Case {
        const char* locale;
        Instant when;
        const char* text;
    };
    const Case cases[] = {
        {"en", morning + 1h, "11:00"},
        {"en", parisAt(2026, 12, 18, 8 * 60), "18\u00A0Dec\u00A008:00"},
        {"fr_FR", morning + 1h, "11:00"},
        {"fr_FR", parisAt(2026, 12, 18, 8 * 60), "18\u00A0déc.,\u00A008:00"},
        {"en", parisAt(2026, 12, 17, 23 * 60 + 59), "23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::string locale = c.locale;
        Interface::setLocale([locale] { return locale; });
        EXPECT_EQ(Moments::shortTime(c.when, morning, paris()), QString::fromUtf8(c.text));
    }
    Interface::setLocale(nullptr);
}

} // namespace tray_presenter_test
} // namespace rz
