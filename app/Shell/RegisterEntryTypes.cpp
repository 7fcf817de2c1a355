#include "Original/OriginalDocument.h"
#include "Shell/AppEntry.h"
#include "Shell/MenuActions.h"
#include "Shell/ShellTypes.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QQmlEngine>

namespace rz {

namespace {

constexpr const char* entryModule = "Rizozazez.Entry";

AppEntry* installedEntry = nullptr;
MenuActions* installedMenus = nullptr;

AppModel* engineModel(QQmlEngine* engine) {
    const int id = qmlTypeId("Rizozazez", 1, 0, "AppModel");
    return id < 0 ? nullptr : engine->singletonInstance<AppModel*>(id);
}

} // namespace

void useEntryObjects(AppEntry& entry, MenuActions& menus) {
    installedEntry = &entry;
    installedMenus = &menus;
}

void registerEntryTypes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // The program's own objects when it installed them; otherwise (QML tests)
    // new ones over the engine's model.
    qmlRegisterSingletonType<AppEntry>(
        entryModule, 1, 0, "Entry", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
            if (installedEntry) {
                QQmlEngine::setObjectOwnership(installedEntry, QQmlEngine::CppOwnership);
                return installedEntry;
            }
            AppModel* model = engineModel(engine);
            return model ? new AppEntry(*model, LanguageStore::shared()) : nullptr;
        });
    qmlRegisterSingletonType<MenuActions>(
        entryModule, 1, 0, "Menus", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
            if (installedMenus) {
                QQmlEngine::setObjectOwnership(installedMenus, QQmlEngine::CppOwnership);
                return installedMenus;
            }
            AppModel* model = engineModel(engine);
            if (!model) {
                return nullptr;
            }
            auto* menus = new MenuActions(*model, LanguageStore::shared());
            menus->setUndoStack(model->undoManager);
            return menus;
        });
    qmlRegisterType<OriginalDocument>(entryModule, 1, 0, "OriginalDocument");
}

} // namespace rz
