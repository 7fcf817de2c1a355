#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRedactTypes() {
    // Types of "Rizozazez.Redact" are registered here.
}

} // namespace rz
