// One start of the program for the start-up benchmark, linked as the
// program is, so that its loader and its libraries cost what the program's
// do. It prints the probe's one line.
//
// Usage: startup_one <run folder> sample|library <parent's clock reading>

#include "Documents/DocumentsTypes.h"
#include "Original/OriginalDocument.h"
#include "Shell/AppEntry.h"
#include "Shell/MenuActions.h"
#include "Shell/ShellTypes.h"
#include "Shell/StartIncubation.h"
#include "model/AppModel.h"
#include "sections/SectionTypes.h"
#include "support/StartupProbe.h"
#include "support/StartupStore.h"
#include "theme/IconImages.h"
#include "theme/QmlTypes.h"
#include "theme/SystemFonts.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace rz::bench_app;
using namespace rz::startup_store;
namespace probe = rz::startup_probe;

// One start of the program, as `main` makes it: the fonts read on a thread
// of their own, the model, the entry and the menus, the QML types, the
// engine's builder and the main window, which opens the store the program
// used last while it is made and attaches it once it is shown.
int runProgram(const fs::path& root, bool library, probe::Clock::time_point start) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    int argcQt = 1;
    static char name[] = "startup_one";
    static char* arguments[] = {name, nullptr};
    QApplication application(argcQt, arguments);
    const rz::SystemFontsReading fonts;
    if (!takeKey(root)) {
        std::fprintf(stderr, "the store's key is missing\n");
        return 1;
    }
    const Setting setting;
    installInterface(setting);
    const fs::path folder = storeFolder(root, library);
    setting.preferences->setValue("Rizozazez.lastStoreFolder", folder.string());
    if (library) {
        setting.preferences->setValue("Rizozazez.activeEntity." + folder.string(), "atelier");
    }

    // The program opens its store and reads the library's rows on the
    // worker pool.
    rz::AppServices services = benchServices(setting, root);
    services.libraryInBackground = true;
    services.storeInBackground = true;
    rz::AppModel model(std::move(services));
    rz::AppEntry entry(model, rz::LanguageStore::shared());
    rz::MenuActions menus(model, rz::LanguageStore::shared());
    rz::registerQmlTypes();
    rz::registerAppModel(model);
    rz::useEntryObjects(entry, menus);
    rz::registerShellQmlTypes();
    rz::registerDocumentsTypes();
    rz::registerSectionTypes();
    QQmlApplicationEngine engine;
    rz::StartIncubation::install(engine, entry);
    engine.addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
    engine.addImageProvider(QStringLiteral("icons"),
                            new rz::IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    engine.addImageProvider(QStringLiteral("original"), new rz::OriginalPageImages(model));
    // The event loop's turns from the window's making: the stretches between
    // its first frame and the store's drawn are what a person waits through
    // with a window that does not answer.
    probe::LoopTurns turns;
    turns.start();
    entry.mainWindowLoading();
    engine.load(QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Shell/MainWindow.qml")));
    const auto roots = engine.rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    probe::Clock::time_point drawn;
    if (!window || !probe::waitForFrame(*window, {}, &drawn)) {
        std::fprintf(stderr, "the main window drew no frame\n");
        return 1;
    }
    const double frame = probe::millisecondsBetween(start, drawn);
    // Drawn with the store once the start's opening is over: the window
    // shows its starting look until then.
    if (!probe::waitForFrame(*window,
                             [&] { return model.store() != nullptr && !entry.starting(); })) {
        std::fprintf(stderr, "the store was not opened: %s %s\n",
                     model.errorMessage().toStdString().c_str(),
                     model.blocked() ? model.blocked()->message.toStdString().c_str() : "");
        return 1;
    }
    const auto dataDrawn = probe::Clock::now();
    turns.stop();
    const double data = probe::millisecondsBetween(start, dataDrawn);
    const double stall = turns.longestBetween(drawn, dataDrawn);
    const double peak = probe::peakResidentMB();

    double scrolled = 0;
    if (library) {
        model.go(rz::Section::library);
        (void)window->grabWindow();
        auto* list = window->findChild<QQuickItem*>(QStringLiteral("documentRows"));
        if (!list) {
            std::fprintf(stderr, "the library's list is missing\n");
            return 1;
        }
        // Drawn each time, whether or not the list moved: a list already at
        // its end draws no new frame by itself.
        for (int turn = 0; turn < 10; ++turn) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            for (int events = 0; events < 5; ++events) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            (void)window->grabWindow();
        }
        scrolled = probe::peakResidentMB();
    }
    probe::report(frame, data, peak, scrolled, stall);
    window->close();
    model.forgetStore();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <run folder> sample|library <clock reading>\n", argv[0]);
        return 2;
    }
    return runProgram(argv[1], std::string(argv[2]) == "library", probe::startedAt(argv[3]));
}
