#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSecurityTypes() {
    // Types of "Rizozazez.Security" are registered here.
}

} // namespace rz
