#include "ProgramWindows.h"
#include "model/RatesFacet.h"

#include <QQuickItem>
#include <QQuickWindow>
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

} // namespace main_window_screenshots_test::rates_network_windows_test
} // namespace rz
