#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerStorageTypes() {
    // Types of "Rizozazez.Storage" are registered here.
}

} // namespace rz
