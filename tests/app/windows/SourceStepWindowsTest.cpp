/*
 * Puts the setup assistant on its source step and takes pictures of the tiles, the mailbox form,
 * the how-far-back choice and the scan step in several skins and languages. Each test hands
 * shootEach a list of pictures, a function that arranges the window and one that sets the launch
 * back to ready. Arranging starts with setupOnSourceStep; the form found through that step is then
 * driven by property and method names. The tests share the one sample model in windows, so a row
 * written for a picture has to be deleted again when its test ends.
 */
#include "ProgramWindows.h"
#include "Setup/SetupAssistant.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "records/SourceRecord.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// The setup assistant made afresh in the window and moved on to the first
// source, as after a business made without a recovery key; its step's view.
QQuickItem* setupOnSourceStep(QQuickWindow* window) {
    AppModel& model = windows->sample->model;
    // Going through ready, with a settle before setup is set, keeps a picture from carrying on
    // with the assistant the picture before it left on a later step.
    model.setLaunch(Launch::ready());
    settle(window);
    model.setLaunch(Launch::setup());
    settle(window);
    QQuickItem* assistant = drawnItem(window->contentItem(), QStringLiteral("setupAssistant"));
    // EXPECT with a return by hand, because the ASSERT macros need a function returning void and
    // this one returns the step.
    EXPECT_NE(assistant, nullptr);
    if (!assistant)
        return nullptr;
    // The frame comes out of a QML property as a plain QObject; qobject_cast gives null if the
    // property is absent or holds another type, and the check below catches both.
    auto* frame = qobject_cast<SetupAssistant*>(assistant->property("frame").value<QObject*>());
    EXPECT_NE(frame, nullptr);
    if (!frame)
        return nullptr;
    frame->businessCreated(std::nullopt);
    settle(window);
    // Read only after the settle, since the step's view follows from businessCreated. A missing
    // stepView or an item of another type gives null, which the callers assert on.
    auto* loader = assistant->property("stepView").value<QObject*>();
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

constexpr auto sourceLight = AppearanceChoice::light;
constexpr auto sourceDark = AppearanceChoice::dark;

// Takes null so that the result of setupOnSourceStep can be passed straight in: one null check on
// the form then covers a missing step as well.
QObject* sourceStepForm(QQuickItem* step) {
    return step ? step->property("form").value<QObject*>() : nullptr;
}

} // namespace

// The two tiles, and the mailbox form for a provider of the built-in table
// and for a server of the address's own domain.
TEST(SourceStepWindows, TheTilesAndTheMailboxFormAreDrawn) {
    shootEach(
        {
            {Skin::paper, sourceLight, UILanguage::en, "source-tiles-paper-light"},
            {Skin::glass, sourceDark, UILanguage::en, "source-tiles-glass-dark"},
            {Skin::paper, sourceDark, UILanguage::fr, "source-tiles-paper-dark-french"},
            {Skin::glass, sourceLight, UILanguage::ar, "source-tiles-glass-light-arabic"},
        },
        [](QQuickWindow* window) { ASSERT_NE(setupOnSourceStep(window), nullptr); },
        [] { windows->sample->model.setLaunch(Launch::ready()); });

    // Makes the arranging function for one address. The pointer is captured by value and outlives
    // this call because the callers pass string literals.
    const auto mailbox = [](const char* address) {
        return [address](QQuickWindow* window) {
            QObject* form = sourceStepForm(setupOnSourceStep(window));
            ASSERT_NE(form, nullptr);
            // Called by name through the meta-object, so the test needs no header for the form's
            // type. The mailbox form is chosen first and the address filled in after it.
            QMetaObject::invokeMethod(form, "chooseMailbox");
            form->setProperty("address", QString::fromLatin1(address));
            settle(window);
        };
    };
    shootEach(
        {
            {Skin::glass, sourceLight, UILanguage::en, "source-mailbox-gmail-glass-light"},
            {Skin::paper, sourceDark, UILanguage::en, "source-mailbox-gmail-paper-dark"},
            {Skin::glass, sourceDark, UILanguage::fr, "source-mailbox-gmail-glass-dark-french"},
            {Skin::paper, sourceLight, UILanguage::ar, "source-mailbox-gmail-paper-light-arabic"},
        },
        mailbox("books@gmail.com"), [] { windows->sample->model.setLaunch(Launch::ready()); });
    // The first address stood for the provider of the built-in table; this one, with a domain of a
    // single word, stands for the address's own domain.
    shootEach(
        {
            {Skin::paper, sourceLight, UILanguage::en, "source-mailbox-generic-paper-light"},
            {Skin::glass, sourceDark, UILanguage::en, "source-mailbox-generic-glass-dark"},
            {Skin::paper, sourceLight, UILanguage::fr, "source-mailbox-generic-paper-light-french"},
            {Skin::glass, sourceLight, UILanguage::ar, "source-mailbox-generic-glass-light-arabic"},
        },
        mailbox("books@intranet"), [] { windows->sample->model.setLaunch(Launch::ready()); });
}

// After a mailbox was added: how far back, with counts for the last 24
// months, and with "Everything" chosen and its warning.
TEST(SourceStepWindows, TheHowFarBackChoiceIsDrawn) {
    AppModel& model = windows->sample->model;
    const std::string entity = model.entity()->id;
    // The id set here is repeated in the DELETE and in the selection below; the three must stay
    // the same, or the row outlives the test or the wrong source is selected.
    SourceRecord mailbox = SourceRecord::create("setup-mailbox", entity, SourceRecord::Kind::imap,
                                                "books · imap.stonebay.ma", std::nullopt,
                                                std::nullopt, windows->sample->clock->now());
    mailbox.host = "imap.stonebay.ma";
    mailbox.port = 993;
    mailbox.username = "books@stonebay.ma";
    mailbox.provider = "generic";
    // The row goes straight into the store, with no sign-in to a server, and the reload lets the
    // model see it.
    model.store()->writer().write([&](Connection& db) { Record::insert(db, mailbox); });
    model.reload();
    // Runs however the test ends, also when an ASSERT returns early. The reload comes last, so
    // that the model drops the row just deleted.
    const auto removed = qScopeGuard([&model] {
        model.store()->writer().write(
            [](Connection& db) { db.execute("DELETE FROM source WHERE id = 'setup-mailbox'"); });
        model.setSelectedSourceID({});
        model.reload();
    });

    // Months is captured by value because the returned function is used after this call has ended;
    // model refers to the sample's model, which outlives both.
    const auto since = [&model](int months) {
        return [&model, months](QQuickWindow* window) {
            QObject* form = sourceStepForm(setupOnSourceStep(window));
            ASSERT_NE(form, nullptr);
            // Selected after the assistant was made anew and before connected is invoked, so that
            // the form finds the new mailbox as the selected source.
            model.setSelectedSourceID(QStringLiteral("setup-mailbox"));
            QMetaObject::invokeMethod(form, "connected");
            // The server cannot be reached here: the count gives up, and
            // the picture shows counts as a server would give them.
            ASSERT_TRUE(
                QTest::qWaitFor([form] { return !form->property("counting").toBool(); }, 20'000));
            // Set only once counting is over; a count still running could put its own result over
            // these numbers.
            form->setProperty("estimates", QVariantList{1234, 800, 25000});
            // The number of months back: since(24) gives the last 24 months, since(0) gives
            // "Everything" with its warning.
            form->setProperty("since", months);
            settle(window);
        };
    };
    // Puts back the launch alone. The mailbox has to stay for the second set of pictures and goes
    // with the guard above.
    const auto putBack = [&model] { model.setLaunch(Launch::ready()); };
    shootEach(
        {
            {Skin::paper, sourceLight, UILanguage::en, "source-since-paper-light"},
            {Skin::glass, sourceDark, UILanguage::en, "source-since-glass-dark"},
            {Skin::glass, sourceLight, UILanguage::fr, "source-since-glass-light-french"},
            {Skin::paper, sourceDark, UILanguage::ar, "source-since-paper-dark-arabic"},
        },
        since(24), putBack);
    shootEach(
        {
            {Skin::glass, sourceLight, UILanguage::en, "source-everything-glass-light"},
            {Skin::paper, sourceDark, UILanguage::en, "source-everything-paper-dark"},
            {Skin::paper, sourceLight, UILanguage::fr, "source-everything-paper-light-french"},
            {Skin::glass, sourceDark, UILanguage::ar, "source-everything-glass-dark-arabic"},
        },
        since(0), putBack);
}

// The first scan's counts over the sample business, waiting for mail.
TEST(SourceStepWindows, TheScanStepIsDrawn) {
    shootEach(
        {
            {Skin::paper, sourceLight, UILanguage::en, "scan-step-paper-light"},
            {Skin::glass, sourceDark, UILanguage::en, "scan-step-glass-dark"},
            {Skin::paper, sourceDark, UILanguage::fr, "scan-step-paper-dark-french"},
            {Skin::glass, sourceLight, UILanguage::ar, "scan-step-glass-light-arabic"},
        },
        [](QQuickWindow* window) {
            ASSERT_NE(setupOnSourceStep(window), nullptr);
            // The helper returned the step's view, not the assistant, so the assistant is looked
            // up again to reach its frame.
            QQuickItem* assistant =
                drawnItem(window->contentItem(), QStringLiteral("setupAssistant"));
            QMetaObject::invokeMethod(assistant->property("frame").value<QObject*>(), "next");
            settle(window);
            // Proves that next really left the source step; without it a picture of the wrong step
            // would pass unnoticed.
            ASSERT_NE(drawnItem(window->contentItem(), QStringLiteral("scanStep")), nullptr);
        },
        [] { windows->sample->model.setLaunch(Launch::ready()); });
}

} // namespace main_window_screenshots_test
} // namespace rz
