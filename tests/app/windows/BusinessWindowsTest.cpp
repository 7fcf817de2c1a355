/*
 * Adds a second business to the sample and pictures what switching, adding and deleting look like.
 * Three series follow one another: the switcher's open menu, the new-business sheet, and the
 * settings rows with their delete sheet. Each turn chooses its look first and only then makes its
 * window, the main one in the first two series and a settings window in the third. Items are found
 * by name and driven through their properties and methods. A scope guard takes the second business
 * away and restores the sample, the look and the window, even after a failed assertion.
 */
#include "Business/BusinessFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// One look and the name of its picture, which also labels some of the failed assertions.
struct BusinessShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// Changes the two shared stores and no window; callers make their window afterwards.
void chooseLook(const BusinessShot& shot) {
    ThemeStore::shared().choose(shot.skin);
    ThemeStore::shared().choose(shot.appearance);
    LanguageStore::shared().choose(shot.language);
}

// The business card the main window shows in its skin: the glass sidebar's
// card, or the switcher at the top of the paper rail.
QQuickItem* visibleSwitcher(QQuickWindow* window) {
    // Being found is not enough, since an item can be in the tree and hidden; the first visible
    // one wins. Null means neither is showing, and callers assert on it.
    for (const auto* name : {"businessCard", "businessSwitcher"}) {
        QQuickItem* card = drawnItem(window->contentItem(), QString::fromLatin1(name));
        if (card && card->isVisible())
            return card;
    }
    return nullptr;
}

} // namespace

// A second business beside the sample: the switcher's menu open, the
// new-business sheet, the lifecycle rows of the settings and the delete
// sheet refusing the sample and ready for the empty business, in both
// skins, light and dark, English, French and Arabic.
TEST(BusinessWindows, TheSwitcherTheSheetsAndTheLifecycleRowsAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    // Both are read before the addition, because entity() gives the new business afterwards.
    const QString sampleID = QString::fromStdString(model.entity()->id);
    const QString sampleName = QString::fromStdString(model.entity()->name);
    ASSERT_EQ(model.business().addBusiness({QStringLiteral("Studio Lumen"),
                                            QStringLiteral("FR"),
                                            QStringLiteral("EUR"),
                                            true,
                                            {}}),
              std::nullopt);
    // Relies on the addition having made the new business the current one, so it must come before
    // the switch back to the sample.
    const QString lumenID = QString::fromStdString(model.entity()->id);
    model.switchBusiness(sampleID);
    // Clears any toast left by the addition or the switch, which would otherwise lie over the
    // pictures.
    model.setToast({});

    std::unique_ptr<QObject> settings;
    // The window's first-appearance steps count its first showing only, not
    // the windows made again here.
    const int attached = windows->notifierAttached;
    // The order matters: the settings window goes before the business it may be showing, the look
    // is chosen before the main window is made again, and the count is put back last because
    // reopening can change it.
    const auto restore = qScopeGuard([&] {
        settings.reset();
        model.business().deleteBusiness(lumenID, QStringLiteral("Studio Lumen"));
        model.switchBusiness(sampleID);
        model.setToast({});
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const BusinessShot& shot : {
             BusinessShot{Skin::paper, light, UILanguage::en, "business-switcher-paper-light"},
             BusinessShot{Skin::glass, dark, UILanguage::en, "business-switcher-glass-dark"},
             BusinessShot{Skin::paper, dark, UILanguage::fr, "business-switcher-paper-dark-french"},
             BusinessShot{Skin::glass, light, UILanguage::ar,
                          "business-switcher-glass-light-arabic"},
         }) {
        chooseLook(shot);
        QQuickWindow* window = reopenedMainWindow();
        ASSERT_NE(window, nullptr);
        QQuickItem* card = visibleSwitcher(window);
        ASSERT_NE(card, nullptr) << shot.name;
        // Called by name, since the card is known here only as a QQuickItem.
        QMetaObject::invokeMethod(card, "openMenu");
        settle(window);
        shoot(window, QString::fromLatin1(shot.name));
    }

    for (const BusinessShot& shot : {
             BusinessShot{Skin::paper, light, UILanguage::en, "new-business-paper-light"},
             BusinessShot{Skin::glass, dark, UILanguage::en, "new-business-glass-dark"},
             BusinessShot{Skin::glass, light, UILanguage::fr, "new-business-glass-light-french"},
             BusinessShot{Skin::paper, light, UILanguage::ar, "new-business-paper-light-arabic"},
         }) {
        chooseLook(shot);
        QQuickWindow* window = reopenedMainWindow();
        ASSERT_NE(window, nullptr);
        QQuickItem* card = visibleSwitcher(window);
        ASSERT_NE(card, nullptr) << shot.name;
        // The sheet follows this property: true opens it for the picture, and false closes it
        // again before the next window is made.
        card->setProperty("adding", true);
        settle(window);
        ASSERT_NE(drawnItem(window->contentItem(), QStringLiteral("newBusinessSheet")), nullptr);
        shoot(window, QString::fromLatin1(shot.name));
        card->setProperty("adding", false);
    }

    // The settings' rows for the sample (it cannot be deleted), then the
    // delete sheet: refusing the sample, and with the empty business's name
    // typed.
    enum class Open { rows, refused, typed };
    // With rows the delete sheet stays closed. With refused it opens for the sample and the
    // deletion is tried; with typed it opens for the second business, and the name is filled in
    // but nothing is deleted.
    struct SettingsShot {
        Open open;
        BusinessShot look;
    };
    for (const SettingsShot& shot : {
             SettingsShot{Open::rows,
                          {Skin::paper, light, UILanguage::en, "business-rows-paper-light"}},
             SettingsShot{Open::rows,
                          {Skin::glass, dark, UILanguage::en, "business-rows-glass-dark"}},
             SettingsShot{Open::rows,
                          {Skin::paper, light, UILanguage::fr, "business-rows-paper-light-french"}},
             SettingsShot{Open::rows,
                          {Skin::glass, light, UILanguage::ar, "business-rows-glass-light-arabic"}},
             SettingsShot{
                 Open::refused,
                 {Skin::paper, light, UILanguage::en, "delete-business-refused-paper-light"}},
             SettingsShot{Open::typed,
                          {Skin::glass, dark, UILanguage::en, "delete-business-typed-glass-dark"}},
             SettingsShot{
                 Open::typed,
                 {Skin::paper, dark, UILanguage::fr, "delete-business-typed-paper-dark-french"}},
             SettingsShot{Open::refused,
                          {Skin::glass, light, UILanguage::ar,
                           "delete-business-refused-glass-light-arabic"}},
         }) {
        chooseLook(shot.look);
        // The old settings window is destroyed before the next is made, so two never stand
        // together.
        settings.reset();
        settings = settingsWindow(QStringLiteral("business"), QSize(820, 640));
        auto* window = qobject_cast<QQuickWindow*>(settings.get());
        ASSERT_NE(window, nullptr);
        QQuickItem* rows =
            drawnItem(window->contentItem(), QStringLiteral("businessLifecycleRows"));
        ASSERT_NE(rows, nullptr);
        // The window is only 640 high, so the rows may lie below what it shows at first.
        scrollIntoView(rows);
        settle(window);
        if (shot.open != Open::rows) {
            const bool refused = shot.open == Open::refused;
            // The sheet takes its business from this map of id and name; the empty value set at
            // the end of the turn clears it.
            rows->setProperty("deleting",
                              QVariantMap{{QStringLiteral("id"), refused ? sampleID : lumenID},
                                          {QStringLiteral("name"),
                                           refused ? sampleName : QStringLiteral("Studio Lumen")}});
            settle(window);
            QQuickItem* sheet =
                drawnItem(window->contentItem(), QStringLiteral("deleteBusinessSheet"));
            ASSERT_NE(sheet, nullptr) << shot.look.name;
            auto* form = sheet->property("form").value<QObject*>();
            ASSERT_NE(form, nullptr);
            // The right name is typed in both cases, so the sample's refusal cannot come from a
            // mistyped name.
            form->setProperty("typed", refused ? sampleName : QStringLiteral("Studio Lumen"));
            if (refused) {
                // Starts as true so that a call that never reaches the form fails the expectation
                // too, instead of passing on an untouched false.
                bool closed = true;
                QMetaObject::invokeMethod(form, "deleteNow", Q_RETURN_ARG(bool, closed));
                EXPECT_FALSE(closed);
                EXPECT_FALSE(form->property("problem").toString().isEmpty());
            }
            // Lets the typed name, and the problem if there is one, be drawn before the picture.
            settle(window);
        }
        shoot(window, QString::fromLatin1(shot.look.name));
        rows->setProperty("deleting", QVariant());
        window->close();
    }
    // The two are the sample and Studio Lumen, which the guard deletes only after this check.
    EXPECT_EQ(model.business().businesses().size(), 2u) << "no picture deleted anything";
}

} // namespace main_window_screenshots_test
} // namespace rz
