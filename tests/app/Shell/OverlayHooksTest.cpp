/*
 * Follows what the hooks hand to a model once its content shows: the undo stack, a way to ask for
 * the main window, and the closing of the store when the application quits.
 */
#include "Shell/OverlayHooks.h"

#include "app/support/ModelServices.h"
#include "core/Preferences.h"
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QUndoStack>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace overlay_hooks_test {

using model_services::servicesOver;

// Swaps in the watchers on otherwise ordinary services. The caller keeps its own shared pointer
// and can read the count afterwards.
AppServices servicesWatchedBy(std::shared_ptr<MailWatchers> watchers) {
    AppServices services = servicesOver();
    services.mailWatchers = std::move(watchers);
    return services;
}

// Counts the times the mail watchers are stopped: the first step of closing
// the store.
class CountingWatchers final : public MailWatchers {
public:
    void start(AppModel&) override {}
    void stop() override { ++stops; }
    int stops = 0;
};

TEST(OverlayHooks, the_shown_content_hands_the_model_its_window) {
    AppModel model{servicesOver()};
    OverlayHooks hooks;
    QUndoStack first;
    hooks.setUndoStack(&first);
    hooks.contentShown(&model);
    EXPECT_EQ(model.undoManager, &first);

    QSignalSpy reopen(&hooks, &OverlayHooks::openMainWindowRequested);
    // Calling an empty std::function would throw, so the test stops here if the hook was not set.
    ASSERT_TRUE(model.openMainWindow);
    model.openMainWindow();
    EXPECT_EQ(reopen.count(), 1);

    // A later undo stack reaches the model at once.
    QUndoStack second;
    hooks.setUndoStack(&second);
    EXPECT_EQ(model.undoManager, &second);
}

TEST(OverlayHooks, quitting_closes_the_store_once_however_often_the_content_shows) {
    const auto watchers = std::make_shared<CountingWatchers>();
    AppModel model{servicesWatchedBy(watchers)};
    OverlayHooks hooks;
    hooks.contentShown(&model);
    hooks.contentShown(&model);
    // Raises the signal by name without ending the application, which must already exist. The
    // content was shown twice, so a closing tied to each showing would count 2.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    EXPECT_EQ(watchers->stops, 1);
}

} // namespace overlay_hooks_test
} // namespace rz
