/*
 * Makes the two presenters creatable from QML under Rizozazez.StorageSheets 1.0; QML can import
 * that module once this has run.
 */
#include "StoreCare/StorageBanner.h"
#include "StoreCare/VerifyStoreState.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerStorageSheetTypes() {
    constexpr const char* module = "Rizozazez.StorageSheets";
    qmlRegisterType<StorageBannerState>(module, 1, 0, "StorageBannerState");
    qmlRegisterType<VerifyStoreState>(module, 1, 0, "VerifyStoreState");
}

} // namespace rz
