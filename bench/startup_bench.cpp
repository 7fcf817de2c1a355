// The program's start: from a fresh application model to the first frame of
// the main window drawn (offscreen, software), over the sample business or
// over an encrypted store of many documents; the resident memory once the
// window is drawn and, for the large store, after the library was scrolled
// through several windows of rows.
//
// Usage: startup_bench sample
//        startup_bench library [document count, default 100000] [folder]
// One case a run: the QML engine and the model's singletons are made once a
// process, as in the program.

#include "documents/DocumentListModel.h"
#include "documents/DocumentsTypes.h"
#include "model/AppModel.h"
#include "original/OriginalDocument.h"
#include "sections/SectionTypes.h"
#include "shell/AppEntry.h"
#include "shell/MenuActions.h"
#include "shell/ShellTypes.h"
#include "theme/IconImages.h"
#include "theme/QmlTypes.h"

#include "support/BenchApp.h"
#include "support/LargeLibrary.h"
#include "support/MainWindow.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace rz::bench_app;

// Runs the event loop until the window has drawn a frame.
bool waitForFirstFrame(QQuickWindow& window) {
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&drawn] { drawn = true; });
    const auto start = Clock::now();
    while (!drawn && millisecondsSince(start) < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return drawn;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const auto run = windowRun(argc, argv, 100000, "rz-startup-bench");
    if (!run) {
        return 2;
    }
    const bool library = run->library;
    const int count = run->count;
    const fs::path root = run->root;
    int argcQt = 1;
    QApplication app(argcQt, argv);

    const Setting setting;
    installInterface(setting);
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2026-10-31T18:00:00Z");
    rz::AppServices services = rz::bench_app::services(setting, now);
    services.folders = {root / "Sample store", root / "Bundles"};
    const fs::path folder = library ? root / "store" : root / "Sample store";

    // The store exists before the program starts, as on every start but the
    // first: the sample seeded, or the large library written.
    if (library) {
        auto store = openStore(setting, root, now);
        const auto filling = Clock::now();
        fillLibrary(*store, count);
        store->setActiveEntity("atelier");
        fmt::print("{} documents stored in {:.1f} s\n", count, millisecondsSince(filling) / 1000);
    } else {
        rz::AppModel seeding(services);
        seeding.openSample(false);
        seeding.forgetStore();
    }
    QThreadPool::globalInstance()->waitForDone();
    ::malloc_trim(0);
    const double idle = residentMB();

    const auto start = Clock::now();
    rz::AppModel model(services);
    if (library) {
        model.open(folder);
    } else {
        model.openSample(false);
    }
    const double opened = millisecondsSince(start);
    MainWindow program;
    QQuickWindow* window = showMainWindow(model, program);
    if (!window || !model.store()) {
        std::fprintf(stderr, "the main window or the store did not open\n");
        return 1;
    }
    if (!waitForFirstFrame(*window)) {
        std::fprintf(stderr, "the main window drew no frame in a minute\n");
        return 1;
    }
    const double drawn = millisecondsSince(start);
    const double started = residentMB();
    fmt::print("{}: store opened in {:.1f} ms, main window's first frame at {:.1f} ms\n",
               library ? "large library" : "sample business", opened, drawn);
    fmt::print("resident memory: {:.1f} MB before, {:.1f} MB with the window drawn\n", idle,
               started);

    if (library) {
        model.go(rz::Section::library);
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        (void)window->grabWindow();
        auto* list = window->findChild<QQuickItem*>(QStringLiteral("documentRows"));
        if (!list) {
            std::fprintf(stderr, "the library's list is missing\n");
            return 1;
        }
        const auto scrolling = Clock::now();
        for (int window_ = 0; window_ < 10; ++window_) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            for (int turn = 0; turn < 5; ++turn) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            (void)window->grabWindow();
        }
        ::malloc_trim(0);
        fmt::print("library scrolled to its end 10 times in {:.1f} ms ({} listed): {:.1f} MB\n",
                   millisecondsSince(scrolling), model.libraryListed(), residentMB());
    }

    window->close();
    program.engine.reset();
    model.forgetStore();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
