#include "Documents/ScrollSync.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace scroll_sync_test {

// Real Flickables of a given view height and content height.
class ScrollSyncTest : public ::testing::Test {
protected:
    std::unique_ptr<QObject> view(double height, double contentHeight) {
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQuick\nFlickable { width: 100 }"), QUrl());
        std::unique_ptr<QObject> made(component.create());
        EXPECT_TRUE(made) << component.errorString().toStdString();
        made->setProperty("height", height);
        made->setProperty("contentHeight", contentHeight);
        return made;
    }
    static double y(const std::unique_ptr<QObject>& view) {
        return view->property("contentY").toDouble();
    }
    static void scroll(const std::unique_ptr<QObject>& view, double contentY) {
        view->setProperty("contentY", contentY);
    }

    QQmlEngine engine;
};

// Each view goes to the same fraction of its own scrollable height as the
// one moved; the moved one stays where it was put (no echo).
TEST_F(ScrollSyncTest, EveryOtherViewFollowsToTheSameFractionOfItsOwnHeight) {
    ScrollSync sync;
    const auto left = view(200, 1200);  // scrolls 1000
    const auto right = view(300, 700);  // scrolls 400
    const auto short_ = view(300, 250); // cannot scroll
    sync.attach(left.get());
    sync.attach(right.get());
    sync.attach(short_.get());

    scroll(left, 250);
    EXPECT_DOUBLE_EQ(y(left), 250);
    EXPECT_DOUBLE_EQ(y(right), 100);
    EXPECT_DOUBLE_EQ(y(short_), 0);

    scroll(right, 400);
    EXPECT_DOUBLE_EQ(y(left), 1000);
    EXPECT_DOUBLE_EQ(y(right), 400);

    // A view that cannot scroll counts as the top, wherever it was put.
    // The others' moves do not echo back to it.
    scroll(short_, 40);
    EXPECT_DOUBLE_EQ(y(left), 0);
    EXPECT_DOUBLE_EQ(y(right), 0);
    EXPECT_DOUBLE_EQ(y(short_), 40);
}

TEST_F(ScrollSyncTest, AViewIsAttachedOnceAndOneThatGoesAwayDropsOut) {
    ScrollSync sync;
    EXPECT_EQ(sync.count(), 0);
    const auto left = view(100, 300);
    auto right = view(100, 500);
    sync.attach(left.get());
    sync.attach(left.get());
    sync.attach(right.get());
    EXPECT_EQ(sync.count(), 2);

    right.reset();
    EXPECT_EQ(sync.count(), 1);
    scroll(left, 100);
    EXPECT_DOUBLE_EQ(y(left), 100);

    const auto other = view(100, 300);
    sync.attach(other.get());
    sync.detach(other.get());
    scroll(left, 200);
    EXPECT_DOUBLE_EQ(y(other), 0);
}

// A fraction past either end (an overshoot) scrolls the others only as far
// as they go.
TEST_F(ScrollSyncTest, AnOvershootTakesTheOthersOnlyToTheirEnd) {
    ScrollSync sync;
    const auto left = view(100, 300);
    const auto right = view(100, 500);
    sync.attach(left.get());
    sync.attach(right.get());
    scroll(left, 260);
    EXPECT_DOUBLE_EQ(y(right), 400);
    scroll(left, -30);
    EXPECT_DOUBLE_EQ(y(right), 0);
}

} // namespace scroll_sync_test
} // namespace rz
