#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerStorageSheetTypes() {
    // Types of "Rizozazez.StorageSheets" are registered here.
}

} // namespace rz
