#include "ProgramWindows.h"
#include "Settings/SettingsFacet.h"
#include "ledger/Categories.h"
#include "theme/LanguageStore.h"
#include "theme/SettingsHighlight.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
// Its own namespace: the window tests are compiled in groups of files.
namespace main_window_screenshots_test::settings_panes_windows_test {

namespace {

constexpr auto light = AppearanceChoice::light;
constexpr auto dark = AppearanceChoice::dark;

} // namespace

// The general, notifications and sources panes over the sample, in both
// skins, light and dark, English, French and Arabic.
TEST(SettingsPanes, TheGeneralNotificationsAndSourcesPanesAreDrawn) {
    const QSize size(820, 900);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-general-paper-light"},
                   {Skin::glass, dark, UILanguage::fr, "settings-general-glass-dark-french"},
                   {Skin::paper, dark, UILanguage::ar, "settings-general-paper-dark-arabic"}},
                  QStringLiteral("general"), size, none);
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-notifications-glass-light"},
                   {Skin::paper, dark, UILanguage::fr, "settings-notifications-paper-dark-french"},
                   {Skin::glass, dark, UILanguage::ar, "settings-notifications-glass-dark-arabic"}},
                  QStringLiteral("notifications"), size, none);
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-sources-paper-light"},
                   {Skin::glass, light, UILanguage::ar, "settings-sources-glass-light-arabic"}},
                  QStringLiteral("sources"), QSize(820, 600), none);
}

// The French notifications pane, whose long labels wrap, settles at every
// size the settings window is given: resizing it draws no binding loop
// (a QML warning fails the test).
TEST(SettingsPanes, TheFrenchNotificationsPaneSettlesAsTheWindowIsResized) {
    LanguageStore& language = LanguageStore::shared();
    const auto restore = qScopeGuard([&] { language.choose(UILanguage::en); });
    language.choose(UILanguage::fr);
    for (const Skin skin : {Skin::paper, Skin::glass}) {
        ThemeStore::shared().choose(skin);
        auto settings = settingsWindow(QStringLiteral("notifications"), QSize(800, 700));
        auto* window = qobject_cast<QQuickWindow*>(settings.get());
        ASSERT_NE(window, nullptr);
        settle(window);
        for (const QSize size : {QSize(800, 500), QSize(1100, 900), QSize(760, 700)}) {
            window->resize(size);
            settle(window);
        }
    }
    ThemeStore::shared().choose(Skin::glass);
}

// The business pane over the sample in both skins, light and dark, English,
// French and Arabic; one with the country changed (its note and both buttons
// awake), one scrolled to the accountant once one is saved.
TEST(SettingsPanes, TheBusinessPaneIsDrawn) {
    const QSize size(820, 1100);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-business-paper-light"},
                   {Skin::glass, dark, UILanguage::fr, "settings-business-glass-dark-french"},
                   {Skin::paper, dark, UILanguage::ar, "settings-business-paper-dark-arabic"}},
                  QStringLiteral("business"), size, none);
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-business-edited-glass-light"}},
                  QStringLiteral("business"), size, [](QQuickWindow*, QQuickItem* frame) {
                      QQuickItem* pane = drawnItem(frame, QStringLiteral("businessPane"));
                      ASSERT_NE(pane, nullptr);
                      auto* form = pane->property("form").value<QObject*>();
                      ASSERT_NE(form, nullptr);
                      form->setProperty("vatRegistered", true);
                      form->setProperty("country", QStringLiteral("FR"));
                  });
    AppModel& model = windows->sample->model;
    const auto details = model.settingsPane().businessDetails();
    ASSERT_TRUE(details);
    const auto before = model.accountant();
    ASSERT_EQ(model.settingsPane().saveBusiness(*details, QStringLiteral("Nadia Berrada"),
                                                QStringLiteral("nadia@example.com")),
              std::nullopt);
    const auto accountant = [](QQuickWindow*, QQuickItem* frame) {
        QQuickItem* pane = drawnItem(frame, QStringLiteral("businessPane"));
        ASSERT_NE(pane, nullptr);
        scrollIntoView(drawnItem(pane, QStringLiteral("writesInRow")));
    };
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-business-accountant-paper-light"},
                   {Skin::glass, light, UILanguage::ar,
                    "settings-business-accountant-glass-light-arabic"}},
                  QStringLiteral("business"), QSize(820, 700), accountant);
    // The later pictures see the sample's own accountant again.
    ASSERT_EQ(model.settingsPane().saveBusiness(
                  *details, before ? QString::fromStdString(before->name) : QString(),
                  before ? QString::fromStdString(before->email.value_or("")) : QString()),
              std::nullopt);
}

// The categories pane over the sample with one category archived and one
// coded: the owner's in both skins, light and dark, English, French and
// Arabic, then the accountant's, without the new-category form.
TEST(SettingsPanes, TheCategoriesPaneIsDrawn) {
    SampleModel& sample = *windows->sample;
    const auto idOf = [&](const std::string& name) {
        for (const CategoryRecord& category : sample.model.categories()) {
            if (category.name == name)
                return category.id;
        }
        ADD_FAILURE() << "no category " << name;
        return std::string();
    };
    const std::string travel = idOf("Travel");
    const std::string meals = idOf("Meals");
    Categories categories(sample.store());
    categories.setArchived(travel, true, sample.clock->now());
    categories.setCode(meals, "6257", sample.clock->now());
    sample.model.reload();
    const auto putBack = qScopeGuard([&] {
        sample.model.setProfile(Profile::owner());
        categories.setArchived(travel, false, sample.clock->now());
        categories.setCode(meals, "", sample.clock->now());
        sample.model.reload();
    });
    const QSize size(820, 900);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-categories-paper-light"},
                   {Skin::glass, dark, UILanguage::fr, "settings-categories-glass-dark-french"},
                   {Skin::paper, dark, UILanguage::ar, "settings-categories-paper-dark-arabic"}},
                  QStringLiteral("categories"), size, none);
    sample.model.setProfile(Profile::accountant("Nadia"));
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-categories-glass-light-accountant"}},
                  QStringLiteral("categories"), size, none);
}

// A search typed in the sidebar: the found settings listed in place of the
// groups, the first one's group shown with the typed word marked.
TEST(SettingsPanes, ASearchListsTheSettingsItFinds) {
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-search-glass-light"},
                   {Skin::paper, light, UILanguage::fr, "settings-search-paper-light-french"}},
                  QStringLiteral("general"), QSize(820, 600),
                  [](QQuickWindow* window, QQuickItem* frame) {
                      QQuickItem* input = drawnItem(frame, QStringLiteral("settingsSearchInput"));
                      ASSERT_NE(input, nullptr);
                      input->forceActiveFocus();
                      for (const char letter : {'n', 'o', 't', 'i', 'f'})
                          QTest::keyClick(window, letter);
                      settle(window);
                      EXPECT_EQ(frame->property("group").toString(), QStringLiteral("notifications"));
                  });
    SettingsHighlight::shared().search(QString());
}

} // namespace main_window_screenshots_test::settings_panes_windows_test
} // namespace rz
