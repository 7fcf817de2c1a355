#include "ProgramWindows.h"
#include "Setup/SetupAssistant.h"
#include "model/AppModel.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

const QString typedWords = QStringLiteral(
    "abandon ability able about above absent absorb abstract absurd abuse access accident "
    "account accuse achieve acid acoustic acquire across act action actor actress actual");

// Shows the launch state afresh: the root view makes its screen anew.
void showLaunch(QQuickWindow* window, AppModel& model, const Launch& launch) {
    model.setLaunch(Launch::ready());
    settle(window);
    model.setLaunch(launch);
    settle(window);
}

enum class UnlockState { owner, accountant, failed };

} // namespace

// The unlock view as the owner with the words typed, as the accountant with
// a name, and with a refused key, in both skins, light and dark, in English,
// French and Arabic.
TEST(UnlockWindows, TheUnlockViewIsDrawn) {
    AppModel& model = windows->sample->model;
    const Launch locked = Launch::locked(QDir::homePath() + QStringLiteral("/Documents/Books"));
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    using S = UnlockState;
    // What each picture below shows, in the same order.
    const S states[] = {S::owner,  S::owner, S::accountant, S::failed, S::accountant,
                        S::failed, S::owner, S::accountant, S::failed};
    std::size_t taken = 0;
    shootEach(
        {
            {Skin::glass, light, UILanguage::en, "unlock-owner-glass-light"},
            {Skin::paper, dark, UILanguage::en, "unlock-owner-paper-dark"},
            {Skin::paper, light, UILanguage::en, "unlock-accountant-paper-light"},
            {Skin::glass, dark, UILanguage::en, "unlock-failed-glass-dark"},
            {Skin::glass, dark, UILanguage::fr, "unlock-accountant-glass-dark-french"},
            {Skin::paper, light, UILanguage::fr, "unlock-failed-paper-light-french"},
            {Skin::glass, light, UILanguage::ar, "unlock-owner-glass-light-arabic"},
            {Skin::paper, dark, UILanguage::ar, "unlock-accountant-paper-dark-arabic"},
            {Skin::paper, light, UILanguage::ar, "unlock-failed-paper-light-arabic"},
        },
        [&](QQuickWindow* window) {
            const S state = states[taken++];
            showLaunch(window, model, locked);
            QQuickItem* view = drawnItem(window->contentItem(), QStringLiteral("unlockView"));
            ASSERT_NE(view, nullptr);
            view->setProperty("words", typedWords);
            if (state == S::accountant) {
                view->setProperty("asAccountant", true);
                view->setProperty("accountantName", QStringLiteral("Claire Fontaine"));
            }
            if (state == S::failed) {
                // A 25th word: the count is refused before the folder
                // is read.
                view->setProperty("words", typedWords + QStringLiteral(" actual"));
                auto* form = view->property("form").value<QObject*>();
                ASSERT_NE(form, nullptr);
                QMetaObject::invokeMethod(view, "unlock");
                EXPECT_TRUE(QTest::qWaitFor(
                    [form] { return !form->property("unlocking").toBool(); }, 20'000));
                EXPECT_FALSE(form->property("error").toString().isEmpty());
            }
            settle(window);
        },
        [&] { model.setLaunch(Launch::ready()); });
    EXPECT_EQ(taken, std::size(states));
}

namespace {

enum class StepState { accountantEmpty, accountantTyped, done };

} // namespace

// The setup assistant's accountant step, empty and filled in, and its last
// step over the sample business, the steps put off left without a tick.
TEST(UnlockWindows, TheAccountantAndDoneStepsAreDrawn) {
    AppModel& model = windows->sample->model;
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    using S = StepState;
    // What each picture below shows, in the same order.
    const S states[] = {S::accountantEmpty,
                        S::accountantTyped,
                        S::done,
                        S::done,
                        S::accountantTyped,
                        S::done,
                        S::accountantEmpty,
                        S::done};
    std::size_t taken = 0;
    shootEach(
        {
            {Skin::glass, light, UILanguage::en, "setup-accountant-glass-light"},
            {Skin::paper, dark, UILanguage::en, "setup-accountant-paper-dark"},
            {Skin::paper, light, UILanguage::en, "setup-done-paper-light"},
            {Skin::glass, dark, UILanguage::en, "setup-done-glass-dark"},
            {Skin::glass, light, UILanguage::fr, "setup-accountant-glass-light-french"},
            {Skin::paper, dark, UILanguage::fr, "setup-done-paper-dark-french"},
            {Skin::paper, light, UILanguage::ar, "setup-accountant-paper-light-arabic"},
            {Skin::glass, dark, UILanguage::ar, "setup-done-glass-dark-arabic"},
        },
        [&](QQuickWindow* window) {
            const S state = states[taken++];
            showLaunch(window, model, Launch::setup());
            QQuickItem* assistant =
                drawnItem(window->contentItem(), QStringLiteral("setupAssistant"));
            ASSERT_NE(assistant, nullptr);
            auto* frame =
                qobject_cast<SetupAssistant*>(assistant->property("frame").value<QObject*>());
            ASSERT_NE(frame, nullptr);
            frame->next();
            frame->businessCreated(std::nullopt);
            frame->later();
            if (state == S::done) {
                frame->next();
            }
            settle(window);
            if (state == S::accountantTyped) {
                QQuickItem* step =
                    drawnItem(window->contentItem(), QStringLiteral("accountantStep"));
                ASSERT_NE(step, nullptr);
                step->setProperty("name", QStringLiteral("Claire Fontaine"));
                step->setProperty("email", QStringLiteral("claire@cabinet-fontaine.fr"));
                settle(window);
            }
            // The business was made; the first source and scan were put off
            // and the store keeps no recovery key: only the steps gone
            // through are ticked in the row of steps.
            const QVariantList steps = frame->progress();
            ASSERT_EQ(steps.size(), 7);
            for (int index = 0; index < 5; ++index) {
                const QString text = steps[index].toMap().value(QStringLiteral("text")).toString();
                EXPECT_EQ(text.startsWith(QStringLiteral("✓")), index <= 1)
                    << index << " " << text.toStdString();
            }
        },
        [&] { model.setLaunch(Launch::ready()); });
    EXPECT_EQ(taken, std::size(states));
}

} // namespace main_window_screenshots_test
} // namespace rz
