/*
 * Drives the setup assistant inside the shared main window and pictures its welcome, business and
 * recovery steps in several skins, appearances and languages. Each test hands shootEach the looks
 * to draw, a callback that brings the window to the wanted state and putBackSetup as the closing
 * step. The callbacks start from freshAssistant, which switches the sample model's launch state,
 * then move on through the assistant's own calls and settle the window before looking up what it
 * now shows. The launch state lives in the one sample model, so it has to go back to ready for
 * whatever runs next.
 */
#include "ProgramWindows.h"
#include "Setup/BusinessStep.h"
#include "Setup/SetupAssistant.h"
#include "model/AppModel.h"
#include "store/crypto/RecoveryKey.h"
#include "support/TemporaryFolder.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// The assistant in the main window, made afresh at its welcome step.
SetupAssistant* freshAssistant(QQuickWindow* window) {
    AppModel& model = windows->sample->model;
    // Passing through ready makes the launch value really change, even if the last picture left it
    // at setup. Setting setup over setup could leave the old assistant standing at a later step.
    model.setLaunch(Launch::ready());
    settle(window);
    model.setLaunch(Launch::setup());
    settle(window);
    QQuickItem* view = drawnItem(window->contentItem(), QStringLiteral("setupAssistant"));
    // ASSERT macros return void and can't be used in a function with a result, so this one records
    // the failure, returns null and leaves the callers to stop.
    EXPECT_NE(view, nullptr);
    if (!view)
        return nullptr;
    auto* frame = qobject_cast<SetupAssistant*>(view->property("frame").value<QObject*>());
    EXPECT_NE(frame, nullptr);
    return frame;
}

// Null both when no step loader is drawn and when the loader holds no item. Look it up again after
// moving to another step, since it reads the item of that moment.
QQuickItem* stepItem(QQuickWindow* window) {
    QQuickItem* loader = drawnItem(window->contentItem(), QStringLiteral("setupStep"));
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

// The cast gives null on a step whose form is of another type, so a caller on the wrong step fails
// its check instead of using a wrong pointer.
BusinessStepForm* businessForm(QQuickWindow* window) {
    QQuickItem* step = stepItem(window);
    return step ? qobject_cast<BusinessStepForm*>(step->property("form").value<QObject*>())
                : nullptr;
}

void putBackSetup() {
    windows->sample->model.setLaunch(Launch::ready());
}

// A key whose words are the same in every picture.
RecoveryKey shownKey() {
    std::array<std::uint8_t, RecoveryKey::entropySize> entropy{};
    // Index 0 gives 11, index 1 gives 48; the cast keeps the low eight bits, so index 7 would give
    // 270 - 256 = 14.
    for (std::size_t i = 0; i < entropy.size(); ++i)
        entropy[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return RecoveryKey(entropy);
}

} // namespace

TEST(SetupWindows, TheWelcomeStepIsDrawn) {
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    shootEach(
        {
            {Skin::glass, light, UILanguage::en, "setup-welcome-glass-light"},
            {Skin::paper, dark, UILanguage::en, "setup-welcome-paper-dark"},
            {Skin::paper, light, UILanguage::fr, "setup-welcome-paper-light-french"},
            {Skin::glass, dark, UILanguage::ar, "setup-welcome-glass-dark-arabic"},
        },
        [](QQuickWindow* window) {
            ASSERT_NE(freshAssistant(window), nullptr);
            settle(window);
        },
        putBackSetup);
}

// The business form as it opens, with its further options, and with the
// warning of a store that could not be made.
TEST(SetupWindows, TheBusinessStepItsOptionsAndAFailureAreDrawn) {
    testing::TemporaryFolder place;
    const auto notAFolder = place.path() / "not a folder";
    // The stream is a temporary, closed at the end of this statement, so the file is on disk
    // before any form is pointed at it.
    std::ofstream(notAFolder) << "x";
    enum class Form { fresh, more, failed };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    struct Shot {
        Form form;
        WindowShot look;
    };
    for (const Shot& shot : {
             Shot{Form::fresh, {Skin::paper, light, UILanguage::en, "setup-business-paper-light"}},
             Shot{Form::fresh, {Skin::glass, dark, UILanguage::fr, "setup-business-glass-dark-french"}},
             Shot{Form::more, {Skin::glass, light, UILanguage::en, "setup-business-more-glass-light"}},
             Shot{Form::more, {Skin::paper, light, UILanguage::ar, "setup-business-more-paper-light-arabic"}},
             Shot{Form::failed, {Skin::paper, dark, UILanguage::en, "setup-business-failed-paper-dark"}},
             Shot{Form::failed, {Skin::glass, light, UILanguage::ar, "setup-business-failed-glass-light-arabic"}},
         }) {
        SCOPED_TRACE(shot.look.name);
        // One call for each shot, because the callback is given only the window and has to capture
        // which form to build.
        shootEach(
            {shot.look},
            [&](QQuickWindow* window) {
                SetupAssistant* frame = freshAssistant(window);
                ASSERT_NE(frame, nullptr);
                frame->next();
                settle(window);
                BusinessStepForm* form = businessForm(window);
                ASSERT_NE(form, nullptr);
                form->chooseCountry(QStringLiteral("MA"));
                // The failed form is also named and opened out, so its picture shows the warning
                // together with the further options.
                if (shot.form != Form::fresh) {
                    form->setName(QStringLiteral("Atelier Nord"));
                    form->setMore(true);
                }
                if (shot.form == Form::failed) {
                    // A plain file can't hold a folder, so create() has to fail: the form keeps an
                    // error and the assistant stays on the business step.
                    form->setParentFolder(notAFolder);
                    form->create();
                    EXPECT_FALSE(form->error().isEmpty());
                    EXPECT_EQ(frame->currentStep(), SetupAssistant::Step::business);
                }
                settle(window);
            },
            putBackSetup);
    }
}

// The recovery key's word list and the page that checks three words.
TEST(SetupWindows, TheRecoveryWordsAndTheirCheckAreDrawn) {
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    struct Shot {
        bool checking;
        WindowShot look;
    };
    for (const Shot& shot : {
             Shot{false, {Skin::glass, light, UILanguage::en, "setup-recovery-glass-light"}},
             Shot{false, {Skin::paper, dark, UILanguage::fr, "setup-recovery-paper-dark-french"}},
             Shot{false, {Skin::paper, light, UILanguage::ar, "setup-recovery-paper-light-arabic"}},
             Shot{true, {Skin::paper, light, UILanguage::en, "setup-recovery-check-paper-light"}},
             Shot{true, {Skin::glass, dark, UILanguage::en, "setup-recovery-check-glass-dark"}},
             Shot{true, {Skin::glass, light, UILanguage::ar, "setup-recovery-check-glass-light-arabic"}},
         }) {
        SCOPED_TRACE(shot.look.name);
        shootEach(
            {shot.look},
            [&](QQuickWindow* window) {
                SetupAssistant* frame = freshAssistant(window);
                ASSERT_NE(frame, nullptr);
                frame->next();
                // Handing over the key directly reaches the recovery step without creating a
                // store, and keeps the words the same from run to run.
                frame->businessCreated(shownKey());
                settle(window);
                ASSERT_EQ(frame->currentStep(), SetupAssistant::Step::recovery);
                QQuickItem* step = stepItem(window);
                ASSERT_NE(step, nullptr);
                if (shot.checking) {
                    auto* check = step->property("check").value<QObject*>();
                    ASSERT_NE(check, nullptr);
                    check->setProperty("checking", true);
                    // The entries are indexes into the frame's words, while setTyped takes the
                    // position among the three questions. If asked began with 4, position 0 would
                    // be given words()[4].
                    const QVariantList asked = check->property("asked").toList();
                    ASSERT_EQ(asked.size(), 3);
                    // The first word typed, the second begun.
                    QMetaObject::invokeMethod(
                        check, "setTyped", Q_ARG(int, 0),
                        Q_ARG(QString, frame->words().at(asked[0].toInt())));
                    // Two letters leave the second answer unfinished, and the third is never
                    // typed, so the picture shows a complete, a begun and an untouched answer.
                    QMetaObject::invokeMethod(
                        check, "setTyped", Q_ARG(int, 1),
                        Q_ARG(QString, frame->words().at(asked[1].toInt()).left(2)));
                }
                settle(window);
            },
            putBackSetup);
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
