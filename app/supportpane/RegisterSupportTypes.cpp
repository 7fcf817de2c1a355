#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSupportTypes() {
    // Types of "Rizozazez.Support" are registered here.
}

} // namespace rz
