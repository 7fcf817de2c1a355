/*
 * Takes eleven pictures of the feedback sheet in the shared main window: blank, filled in, refused
 * and sent. For each one the test sets the theme, reopens the window if the language changes, then
 * has a helper close the sheet, open it again and fill its form to the wanted state. Sending goes
 * through a network gate local to the test, which answers with a fixed reply. The model holds a
 * pointer to that gate for the length of the test, so the sender has to be put back before the
 * gate is destroyed.
 */
#include "Feedback/FeedbackForm.h"
#include "ProgramWindows.h"
#include "Settings/SettingsFacet.h"
#include "core/NetworkGate.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// The blank state stops once the sheet is open. The other three share the same message, stars and
// open details; the last two then differ in the address given before send().
enum class FeedbackState { empty, rated, refused, sent };

struct FeedbackShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    FeedbackState state;
    const char* name;
};

// The form of the sheet shown in the window; none while it is closed.
FeedbackForm* shownFeedbackForm(QQuickWindow* window) {
    // Null when no sheet is drawn, and also when its `form` is of another type. The test relies on
    // null to tell that the sheet has closed after sending.
    QQuickItem* sheet = drawnItem(window->contentItem(), QStringLiteral("feedbackSheet"));
    return sheet ? qobject_cast<FeedbackForm*>(sheet->property("form").value<QObject*>()) : nullptr;
}

// Opens the sheet afresh and brings it to the state of the picture.
void showFeedback(AppModel& model, QQuickWindow* window, FeedbackState state) {
    // Closing the sheet and letting the window settle before opening it again keeps the last
    // picture's input out of this one. The toast is emptied as well, so one found after sending
    // belongs to this round.
    model.settingsPane().setFeedbackMoment(std::nullopt);
    model.setToast({});
    settle(window);
    model.settingsPane().openFeedback(FeedbackMoment::menu);
    settle(window);
    FeedbackForm* form = shownFeedbackForm(window);
    // A failed ASSERT leaves just this helper; the calling loop carries on with its picture.
    ASSERT_NE(form, nullptr);
    if (state == FeedbackState::empty) {
        return;
    }
    const bool french = LanguageStore::shared().choice() == UILanguage::fr;
    const bool arabic = LanguageStore::shared().choice() == UILanguage::ar;
    form->setMessage(arabic ? QStringLiteral("أودّ أن يقرأ كشوف الحساب البنكية.")
                     : french ? QStringLiteral("J'aimerais qu'il lise mes relevés bancaires.")
                              : QStringLiteral("I'd like it to read my bank statements."));
    form->clickStar(4);
    form->setShowingDetails(true);
    if (state == FeedbackState::refused) {
        // No dot in the domain, unlike the address used for the sent state. That is the sole
        // difference in input between the two.
        form->setEmail(QStringLiteral("me@example"));
        form->send();
    } else if (state == FeedbackState::sent) {
        form->setEmail(QStringLiteral("me@example.org"));
        // wait() counts signals that arrive while it runs, so the thanks must come through the
        // event loop after send() has returned, within 20 seconds.
        QSignalSpy toast(&model, &AppModel::toastChanged);
        form->send();
        ASSERT_TRUE(toast.wait(20'000));
    }
    settle(window);
}

} // namespace

// English and Arabic show all four states, French the filled-in and the refused one.
TEST(FeedbackWindows, TheFeedbackSheetIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    // Reports go to a service that this gate answers itself.
    NetworkPolicy policy;
    // Hosts are allowed by purpose, and this one is the host in the sender's address set below.
    // The two have to be changed together.
    policy.allowing[NetworkPurpose::feedback] = {"feedback.test"};
    NetworkGate gate(policy, [](const HttpRequest&) {
        HttpReply reply;
        reply.response.statusCode = 201;
        reply.body = R"({"id":"fb-1"})";
        return reply;
    });
    // Kept by value, so the guard can put the original sender back after the model's own has been
    // overwritten.
    const FeedbackSender builtIn = model.settingsPane().feedbackSender;
    model.settingsPane().feedbackSender = {"https://feedback.test/", &gate};
    const int attached = windows->notifierAttached;
    // Declared after the gate, so it runs before the gate is destroyed and the model is never left
    // with a dangling pointer. The sheet is closed and the defaults chosen before the window is
    // reopened.
    const auto restore = qScopeGuard([&model, builtIn, attached] {
        model.settingsPane().setFeedbackMoment(std::nullopt);
        model.setToast({});
        model.settingsPane().feedbackSender = builtIn;
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });

    using S = FeedbackState;
    // Rows are grouped by language because a change of language costs a new window. Starting in
    // English, that happens twice: at the first French row and at the first Arabic one.
    const FeedbackShot shots[] = {
        {Skin::paper, AppearanceChoice::light, UILanguage::en, S::empty,
         "feedback-empty-paper-light"},
        {Skin::glass, AppearanceChoice::dark, UILanguage::en, S::empty,
         "feedback-empty-glass-dark"},
        {Skin::glass, AppearanceChoice::light, UILanguage::en, S::rated,
         "feedback-rated-glass-light"},
        {Skin::paper, AppearanceChoice::dark, UILanguage::en, S::refused,
         "feedback-refused-paper-dark"},
        {Skin::paper, AppearanceChoice::light, UILanguage::en, S::sent,
         "feedback-sent-paper-light"},
        {Skin::paper, AppearanceChoice::light, UILanguage::fr, S::rated,
         "feedback-rated-paper-light-french"},
        {Skin::glass, AppearanceChoice::dark, UILanguage::fr, S::refused,
         "feedback-refused-glass-dark-french"},
        {Skin::glass, AppearanceChoice::light, UILanguage::ar, S::empty,
         "feedback-empty-glass-light-arabic"},
        {Skin::paper, AppearanceChoice::light, UILanguage::ar, S::rated,
         "feedback-rated-paper-light-arabic"},
        {Skin::paper, AppearanceChoice::dark, UILanguage::ar, S::refused,
         "feedback-refused-paper-dark-arabic"},
        {Skin::glass, AppearanceChoice::light, UILanguage::ar, S::sent,
         "feedback-sent-glass-light-arabic"},
    };
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    QQuickWindow* window = mainWindow();
    for (const FeedbackShot& shot : shots) {
        // Adds the picture's name to failures raised inside the helper as well as here.
        SCOPED_TRACE(shot.name);
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        if (language.choice() != shot.language) {
            // Closed first, so the new window does not come up with the old sheet; the helper
            // opens it again.
            model.settingsPane().setFeedbackMoment(std::nullopt);
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        showFeedback(model, window, shot.state);
        if (shot.state == S::sent) {
            // The sheet closed on its own and the thanks stand in the window.
            EXPECT_EQ(shownFeedbackForm(window), nullptr);
            EXPECT_FALSE(model.toast().isEmpty());
        }
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
