#include "ProgramWindows.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

// The settings window opened at its Advanced group over the sample, in both
// skins, light and dark, English, French and Arabic. The settings window is
// its own window: each picture makes it afresh in its language, as the
// rules pane's pictures do, and shoots it rather than the main window.
TEST(SupportWindows, TheAdvancedPaneIsDrawn) {
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    shootSettings({{Skin::paper, light, UILanguage::en, "advanced-pane-paper-light"},
                   {Skin::glass, dark, UILanguage::en, "advanced-pane-glass-dark"},
                   {Skin::paper, dark, UILanguage::fr, "advanced-pane-paper-dark-french"},
                   {Skin::glass, light, UILanguage::ar, "advanced-pane-glass-light-arabic"}},
                  QStringLiteral("advanced"), QSize(760, 940),
                  [](QQuickWindow*, QQuickItem* frame) {
                      QQuickItem* pane = drawnItem(frame, QStringLiteral("advancedPane"));
                      ASSERT_NE(pane, nullptr);
                      // The logs can be shown: a store is open.
                      QQuickItem* showLogs = drawnItem(pane, QStringLiteral("advancedShowLogs"));
                      ASSERT_NE(showLogs, nullptr);
                      EXPECT_TRUE(showLogs->isEnabled());
                  });
}

} // namespace main_window_screenshots_test
} // namespace rz
