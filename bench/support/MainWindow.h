#pragma once

// The program's main window over a model that holds its store, as the
// program makes it: the entry objects, the QML types and the window, for the
// benchmarks that draw the whole window offscreen.

#include "Documents/DocumentsTypes.h"
#include "Original/OriginalDocument.h"
#include "Shell/AppEntry.h"
#include "Shell/MenuActions.h"
#include "Shell/ShellTypes.h"
#include "model/AppModel.h"
#include "sections/SectionTypes.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace rz::bench_app {

struct MainWindow {
    std::unique_ptr<AppEntry> entry;
    std::unique_ptr<MenuActions> menus;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

// Makes the window; null when it did not load.
inline QQuickWindow* showMainWindow(AppModel& model, MainWindow& program) {
    program.entry = std::make_unique<AppEntry>(model, LanguageStore::shared());
    program.menus = std::make_unique<MenuActions>(model, LanguageStore::shared());
    registerQmlTypes();
    registerAppModel(model);
    useEntryObjects(*program.entry, *program.menus);
    registerShellQmlTypes();
    registerDocumentsTypes();
    registerSectionTypes();
    program.engine = std::make_unique<QQmlApplicationEngine>();
    program.engine->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
    program.engine->addImageProvider(
        QStringLiteral("icons"), new IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    program.engine->addImageProvider(QStringLiteral("original"), new OriginalPageImages(model));
    program.engine->load(
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Shell/MainWindow.qml")));
    const auto roots = program.engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.last());
}

// What a window benchmark runs over, from its arguments "sample" or
// "library [document count] [folder]": the sample business, or a large
// library of that many documents, in a new folder `root`. None, after the
// usage went to the error output, when the arguments do not read.
struct WindowRun {
    bool library = false;
    int count = 0;
    std::filesystem::path root;
};

inline std::optional<WindowRun> windowRun(int argc, char** argv, int defaultCount,
                                          const char* folderName) {
    const auto usage = [&] {
        std::fprintf(stderr, "usage: %s sample | library [document count] [folder]\n", argv[0]);
        return std::nullopt;
    };
    const std::string which = argc > 1 ? argv[1] : "";
    WindowRun run;
    run.library = which == "library";
    if (!run.library && which != "sample") {
        return usage();
    }
    run.count = run.library && argc > 2 ? std::atoi(argv[2]) : defaultCount;
    const std::filesystem::path base =
        run.library && argc > 3 ? std::filesystem::path(argv[3])
                                : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string(folderName) + "-XXXXXX")).string();
    if (run.count <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        return usage();
    }
    run.root = pattern;
    return run;
}

} // namespace rz::bench_app
