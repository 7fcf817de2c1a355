// The document list over a large library: N documents of one business (a few
// hundred in review, the rest filed, no originals) in an encrypted store on
// disk, written directly in one transaction. The list is the program's own
// QML pane in an offscreen window over the application model. Times:
//   - switching to the library until the first rows are drawn (the model's
//     reload with its first window, the list's rows, one frame);
//   - a search (as when the typing pauses) until the updated rows are drawn;
//   - scrolling to the end of what is read, which fetches the next window
//     (read on the worker pool, the list keeping its rows meanwhile);
// and the resident memory before and after the list holds its rows.
//
// Each of the first two is timed from the event loop until the rows are
// drawn, with the main thread's longest stall meanwhile (support/
// StallMeter.h); the peak resident memory closes the run.
//
// Usage: document_list_bench [inplace] [document count, default 100000] [folder]
// ("inplace" reads the library on the main thread, as tests do)

#include "Documents/DocumentListModel.h"
#include "Documents/DocumentsFacet.h"
#include "Documents/DocumentsTypes.h"
#include "Shell/ShellTypes.h"
#include "core/LocalDate.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/BenchApp.h"
#include "support/LargeLibrary.h"
#include "support/StallMeter.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace rz::bench_app;

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const bool inPlace = argc > 1 && std::string(argv[1]) == "inplace";
    if (inPlace) {
        --argc;
        ++argv;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    std::string pattern = (base / "rz-list-bench-XXXXXX").string();
    if (count <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [document count] [folder]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);

    const rz::bench_app::Setting setting;
    rz::bench_app::installInterface(setting);
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2027-01-05T08:00:00Z");
    auto store = rz::bench_app::openStore(setting, root, now);
    const auto filling = Clock::now();
    rz::bench_app::fillLibrary(*store, count);
    store->setActiveEntity("atelier");
    fmt::print("{} documents stored in {:.1f} s\n", count, millisecondsSince(filling) / 1000);

    rz::AppServices services = rz::bench_app::services(setting, now);
    // As the program reads the library; "inplace" reads it on the main
    // thread, for comparison.
    services.libraryInBackground = !inPlace;
    rz::AppModel model(services);
    model.setStore(store);
    model.reload();

    rz::registerQmlTypes();
    rz::registerAppModel(model);
    rz::registerShellQmlTypes();
    rz::registerDocumentsTypes();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
    view.engine()->addImageProvider(
        QStringLiteral("icons"), new rz::IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(720, 900);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR
                                                      "/app/Documents/DocumentList.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const auto& error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return 1;
    }
    view.show();
    draw(view);
    auto* rows = view.rootObject()->property("rows").value<rz::DocumentListRows*>();
    auto* list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("documentRows"));
    if (!rows || !list) {
        std::fprintf(stderr, "the list's rows are missing\n");
        return 1;
    }
    fmt::print("review queue: {} rows\n", rows->rowCount());

    // Each step starts from the event loop, which keeps turning until the
    // library's rows are read and a frame of them is drawn; the stall meter
    // notes how long the main thread went without a turn meanwhile.
    StallMeter meter;
    const auto drawn = [&] {
        if (model.documents().libraryReading()) {
            return false;
        }
        draw(view);
        return true;
    };
    qint64 longestStall = 0;
    const auto noted = [&](double elapsed) {
        longestStall = std::max(longestStall, meter.longest());
        return elapsed;
    };
    const double before = residentMB();
    const double firstRows = noted(meter.time([&] { model.go(rz::Section::library); }, drawn));
    const double after = residentMB();
    fmt::print("library shown: {} rows of {} listed; count line {}\n", rows->rowCount(),
               model.documents().libraryListed(),
               qPrintable(view.rootObject()
                              ->property("header")
                              .value<QObject*>()
                              ->property("countLine")
                              .toString()));
    fmt::print("switch to the library until the first rows are drawn: {:.1f} ms, longest "
               "main-thread stall {} ms\n",
               firstRows, meter.longest());

    qint64 switchStall = 0;
    const double again = median(5, [&] {
        model.go(rz::Section::review);
        draw(view);
        const double elapsed = noted(meter.time([&] { model.go(rz::Section::library); }, drawn));
        switchStall = std::max(switchStall, meter.longest());
        return elapsed;
    });
    fmt::print("  median of 5 more switches: {:.1f} ms, longest main-thread stall {} ms\n", again,
               switchStall);

    const char* const lines[] = {"orange", "wolkenwerk hosting", "F-004217", "services 2019",
                                 "kind:receipt atlas"};
    for (const char* line : lines) {
        qint64 searchStall = 0;
        const double searched = median(5, [&] {
            model.documents().setSearch({});
            model.documents().runSearch();
            meter.time([] {}, drawn);
            const double elapsed = noted(meter.time(
                [&] {
                    model.documents().setSearch(QString::fromUtf8(line));
                    model.documents().runSearch();
                },
                drawn));
            searchStall = std::max(searchStall, meter.longest());
            return elapsed;
        });
        fmt::print("search \"{}\" until its rows are drawn: {:.1f} ms ({} rows), longest "
                   "main-thread stall {} ms\n",
                   line, searched, rows->rowCount(), searchStall);
    }
    fmt::print("longest main-thread stall of the switches and searches: {} ms\n", longestStall);
    model.documents().setSearch({});
    meter.time([&] { model.go(rz::Section::library); }, drawn);

    // The rows alone: five windows read by the model (on the worker pool),
    // no frame drawn.
    ::malloc_trim(0);
    const double unscrolled = residentMB();
    const auto reading = Clock::now();
    qint64 windowStall = 0;
    const auto windowRead = [&] { return !model.documents().libraryReading(); };
    for (int window = 0; window < 5; ++window) {
        meter.time([&] { rows->fetchMoreRows(); }, windowRead);
        windowStall = std::max(windowStall, meter.longest());
    }
    const double readTime = millisecondsSince(reading) / 5;
    ::malloc_trim(0);
    fmt::print("five more windows read without drawing: {:.1f} ms each, longest main-thread "
               "stall {} ms, {:+.1f} MB for {} rows more\n",
               readTime, windowStall, residentMB() - unscrolled, 5 * 500);
    model.go(rz::Section::review);
    meter.time([&] { model.go(rz::Section::library); }, drawn);

    const auto scrolling = Clock::now();
    int windows = 0;
    qint64 scrollStall = 0;
    while (rows->canFetchMoreRows() && windows < 10) {
        // Scrolled to the end, the list asks for the next window; it is
        // drawn once read.
        meter.time([&] { QMetaObject::invokeMethod(list, "positionViewAtEnd"); },
                   [&] { return !model.documents().libraryReading() && drawn(); });
        scrollStall = std::max(scrollStall, meter.longest());
        ++windows;
    }
    ::malloc_trim(0);
    fmt::print("after scrolling: {:.1f} MB\n", residentMB());
    fmt::print("scrolling to the end {} times: {:.1f} ms per window, longest main-thread stall "
               "{} ms, {} rows held\n",
               windows, windows ? millisecondsSince(scrolling) / windows : 0.0, scrollStall,
               rows->rowCount());
    // Back to the top and to the end again, reading nothing more.
    for (int jump = 0; jump < 4; ++jump) {
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        draw(view);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        draw(view);
    }
    ::malloc_trim(0);
    fmt::print("after jumping back and forth: {:.1f} MB\n", residentMB());
    // What the heap keeps of the windows' temporary copies goes back first.
    ::malloc_trim(0);
    const double scrolled = residentMB();
    fmt::print("peak resident memory: {:.1f} MB\n", peakResidentMB());
    fmt::print("resident memory: {:.1f} MB before the library, {:.1f} MB with its first window "
               "({:+.1f} MB), {:.1f} MB with {} rows\n",
               before, after, after - before, scrolled, rows->rowCount());

    view.close();
    store.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
