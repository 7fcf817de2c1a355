#include "Intake/IntakeFacet.h"
#include "Mailbox/AddMailboxForm.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// The form of the add-mailbox sheet the window shows, once it is made.
AddMailboxForm* shownMailboxForm(QQuickWindow* window) {
    AddMailboxForm* form = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            auto* sheet = drawnItem(window->contentItem(), QStringLiteral("addMailboxSheet"));
            form = sheet ? qobject_cast<AddMailboxForm*>(sheet->property("form").value<QObject*>())
                         : nullptr;
            return form != nullptr;
        },
        20'000);
    return form;
}

struct MailboxShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* provider;
    const char* name;
};

} // namespace

// The add-mailbox sheet over the main window: Gmail as it opens, any other
// server with its server and port rows, and Outlook, whose browser sign-in
// this build is not configured for, in both skins and in Arabic.
TEST(MailboxSheets, TheAddMailboxSheetIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&model, attached] {
        model.intake().setAddingMailbox(false);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    const std::initializer_list<MailboxShot> shots = {
        {Skin::paper, AppearanceChoice::light, UILanguage::en, "gmail", "add-mailbox-paper-light"},
        {Skin::glass, AppearanceChoice::dark, UILanguage::en, "other",
         "add-mailbox-other-glass-dark"},
        {Skin::glass, AppearanceChoice::light, UILanguage::en, "outlook",
         "add-mailbox-outlook-glass-light"},
        {Skin::paper, AppearanceChoice::light, UILanguage::ar, "other",
         "add-mailbox-other-paper-light-arabic"},
        {Skin::glass, AppearanceChoice::light, UILanguage::ar, "gmail",
         "add-mailbox-glass-light-arabic"},
    };
    QQuickWindow* window = mainWindow();
    for (const MailboxShot& shot : shots) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        if (LanguageStore::shared().choice() != shot.language) {
            model.intake().setAddingMailbox(false);
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        // A new sheet each time: nothing typed survives its closing.
        model.intake().setAddingMailbox(false);
        model.intake().setAddingMailbox(true);
        AddMailboxForm* form = shownMailboxForm(window);
        ASSERT_NE(form, nullptr) << shot.name;
        EXPECT_EQ(form->address(), QString()) << shot.name;
        // The server is typed first: a server typed by hand is never looked
        // up, so nothing here asks the network.
        form->setHost(QStringLiteral("mail.atelier-nord.fr"));
        form->chooseProvider(QString::fromLatin1(shot.provider));
        form->setAddress(QStringLiteral("paul@atelier-nord.fr"));
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
