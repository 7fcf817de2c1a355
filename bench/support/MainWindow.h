#pragma once

// The program's main window over a model that holds its store, as the
// program makes it: the entry objects, the QML types and the window, for the
// benchmarks that draw the whole window offscreen.

#include "documents/DocumentsTypes.h"
#include "model/AppModel.h"
#include "original/OriginalDocument.h"
#include "sections/SectionTypes.h"
#include "shell/AppEntry.h"
#include "shell/MenuActions.h"
#include "shell/ShellTypes.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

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
    program.engine->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app/qml"));
    program.engine->addImageProvider(
        QStringLiteral("icons"), new IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    program.engine->addImageProvider(QStringLiteral("original"), new OriginalPageImages(model));
    program.engine->load(
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/qml/Shell/MainWindow.qml")));
    const auto roots = program.engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.last());
}

} // namespace rz::bench_app
