#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerToolsTypes() {
    // Types of "Rizozazez.Tools" are registered here.
}

} // namespace rz
