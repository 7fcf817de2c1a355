/*
 * Makes the storage pane's model and the restore form creatable from QML that imports
 * Rizozazez.Storage 1.0.
 */
#include "Settings/StoragePresenters.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerStorageTypes() {
    constexpr const char* module = "Rizozazez.Storage";
    qmlRegisterType<StoragePaneModel>(module, 1, 0, "StoragePaneModel");
    qmlRegisterType<RestoreForm>(module, 1, 0, "RestoreForm");
}

} // namespace rz
