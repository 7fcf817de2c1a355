#include "ProgramWindows.h"
#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "model/RatesFacet.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace rz {
// Its own namespace: the window tests are compiled in groups of files.
namespace main_window_screenshots_test::rates_network_windows_test {

namespace {

constexpr auto light = AppearanceChoice::light;
constexpr auto dark = AppearanceChoice::dark;

} // namespace

// The rates pane over the sample (a business in dirham) in both skins,
// light and dark, English, French and Arabic; then with two typed rates.
TEST(RatesPaneWindows, TheRatesPaneIsDrawn) {
    const QSize size(820, 760);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-rates-paper-light"},
                   {Skin::glass, dark, UILanguage::fr, "settings-rates-glass-dark-french"},
                   {Skin::paper, dark, UILanguage::ar, "settings-rates-paper-dark-arabic"}},
                  QStringLiteral("rates"), size, none);

    AppModel& model = windows->sample->model;
    const Currency base = model.entity()->baseCurrency;
    for (const auto& [code, value] : {std::pair{"USD", "9.1874"}, std::pair{"GBP", "12.4310"}}) {
        RatePrompt prompt;
        prompt.currency = *Currency::fromCode(code);
        prompt.base = base;
        prompt.date = *LocalDate::fromIso("2026-10-14");
        ASSERT_EQ(model.rates().saveRate(prompt, QString::fromUtf8(value), false), std::nullopt);
    }
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-rates-typed-glass-light"},
                   {Skin::glass, light, UILanguage::ar, "settings-rates-typed-glass-light-arabic"}},
                  QStringLiteral("rates"), size, none);
    // The later pictures see the sample's rates alone again.
    for (const RateRecord& rate : model.rates().typedRates())
        model.rates().deleteTypedRate(rate);
}

// The network pane over the sample in both skins, light and dark, English,
// French and Arabic; and scrolled to its switches.
TEST(NetworkPaneWindows, TheNetworkPaneIsDrawn) {
    const QSize size(820, 1000);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-network-glass-light"},
                   {Skin::paper, dark, UILanguage::fr, "settings-network-paper-dark-french"},
                   {Skin::glass, dark, UILanguage::ar, "settings-network-glass-dark-arabic"}},
                  QStringLiteral("network"), size, none);
    const auto switches = [](QQuickWindow*, QQuickItem* frame) {
        QQuickItem* pane = drawnItem(frame, QStringLiteral("networkPane"));
        ASSERT_NE(pane, nullptr);
        scrollIntoView(drawnItem(pane, QStringLiteral("networkClosingNote")));
    };
    shootSettings(
        {{Skin::paper, light, UILanguage::en, "settings-network-switches-paper-light"},
         {Skin::paper, light, UILanguage::ar, "settings-network-switches-paper-light-arabic"}},
        QStringLiteral("network"), QSize(820, 700), switches);
}

// After a download of rates that failed: the rates pane says the failure
// once, on the line of the last attempt, and the network pane's row of the
// rates service names that attempt rather than "never".
TEST(RatesPaneWindows, AFailedDownloadIsSaidOnceAndTheNetworkPaneNamesIt) {
    AppModel& model = windows->sample->model;
    const QString failure = QStringLiteral("The rates service could not be reached.");
    const Instant now = model.services().clock->now();
    model.rates().noteRatesAttempt(*model.store(), now - std::chrono::minutes(6), failure);
    model.rates().setRatesMessage(failure);
    const auto putBack = qScopeGuard([&] {
        model.store()->writer().write([](Connection& c) {
            c.execute("DELETE FROM setting WHERE key = 'rates.last_attempt'");
        });
        model.rates().setRatesMessage({});
    });
    const auto texts = [](QQuickItem* under, const char* name) {
        QStringList found;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                found.push_back(item->property("text").toString());
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(under);
        return found;
    };
    const auto ratesPane = [&](QQuickWindow*, QQuickItem* frame) {
        const QStringList status = texts(frame, "ratesStatus");
        const QStringList attempt = texts(frame, "ratesAttempt");
        ASSERT_EQ(status.size(), 1);
        ASSERT_EQ(attempt.size(), 1);
        EXPECT_FALSE(status.front().contains(failure)) << status.front().toStdString();
        EXPECT_TRUE(attempt.front().contains(failure)) << attempt.front().toStdString();
        EXPECT_EQ(attempt.front().count(failure), 1);
    };
    shootSettings(
        {{Skin::paper, light, UILanguage::en, "settings-rates-failed-paper-light"},
         {Skin::glass, dark, UILanguage::fr, "settings-rates-failed-glass-dark-french"},
         {Skin::glass, light, UILanguage::ar, "settings-rates-failed-glass-light-arabic"}},
        QStringLiteral("rates"), QSize(820, 760), ratesPane);
    const auto networkPane = [&](QQuickWindow*, QQuickItem* frame) {
        const QStringList last = texts(frame, "networkHostLast");
        ASSERT_FALSE(last.isEmpty());
        // The row of the rates service names the failed try, as the rates
        // pane does, in the window's language.
        const QString said = SettingsFacet::ratesContact(model.rates().lastRatesFetch(),
                                                         model.rates().lastRatesAttempt(),
                                                         model.services().clock->now());
        EXPECT_NE(said, QString::fromStdString(L("never")));
        EXPECT_EQ(std::count(last.begin(), last.end(), said), 1)
            << last.join(QStringLiteral(" | ")).toStdString();
    };
    shootSettings(
        {{Skin::glass, light, UILanguage::en, "settings-network-failed-glass-light"},
         {Skin::paper, dark, UILanguage::fr, "settings-network-failed-paper-dark-french"},
         {Skin::paper, light, UILanguage::ar, "settings-network-failed-paper-light-arabic"}},
        QStringLiteral("network"), QSize(820, 1000), networkPane);
}

} // namespace main_window_screenshots_test::rates_network_windows_test
} // namespace rz
