#include "sections/SectionTypes.h"
#include "storagesheets/StorageBanner.h"
#include "storagesheets/VerifyStoreState.h"

#include <QQmlEngine>

namespace rz {

void registerStorageSheetTypes() {
    constexpr const char* module = "Rizozazez.StorageSheets";
    qmlRegisterType<StorageBannerState>(module, 1, 0, "StorageBannerState");
    qmlRegisterType<VerifyStoreState>(module, 1, 0, "VerifyStoreState");
}

} // namespace rz
