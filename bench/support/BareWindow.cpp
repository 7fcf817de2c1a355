// The floor the program's start is measured against: a bare Qt Quick window
// with one text, linked to Qt Quick alone, started the same way and drawn on
// the same platform as the program in the start-up benchmark.
//
// Usage: startup_bare_window <the parent's steady clock in nanoseconds>

#include "StartupProbe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    using namespace rz::startup_probe;
    const Clock::time_point start = startedAt(argv[1]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    int argcQt = 1;
    QGuiApplication application(argcQt, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { width: 1280; height: 820; visible: true\n"
                    "  Text { anchors.centerIn: parent; text: \"Rizozazez Zudur\" } }\n");
    const auto roots = engine.rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    Clock::time_point drawn;
    if (!window || !waitForFrame(*window, {}, &drawn)) {
        return 1;
    }
    const double frame = millisecondsBetween(start, drawn);
    report(frame, frame, peakResidentMB());
    return 0;
}
