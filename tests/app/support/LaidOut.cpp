#include "LaidOut.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <atomic>

namespace rz::screen_pointer {

void waitUntilLaidOut(QQuickWindow* window) {
    if (window == nullptr || !QQuickTest::qIsPolishScheduled(window))
        return;
    // One pass is enough: it repeats until nothing it moved asks for another.
    // A layout that animates asks again every frame, so a pass done counts as
    // well as nothing left to do. The pass may be announced on the render
    // thread.
    std::atomic<bool> passed = false;
    const QMetaObject::Connection pass = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [&passed] { passed = true; },
        Qt::DirectConnection);
    window->update();
    (void)QTest::qWaitFor([&] { return passed || !QQuickTest::qIsPolishScheduled(window); },
                          30'000);
    QObject::disconnect(pass);
}

void click(QQuickWindow* window, QQuickItem* item, Qt::KeyboardModifiers modifiers) {
    waitUntilLaidOut(window);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, modifiers, centre.toPoint());
}

} // namespace rz::screen_pointer
