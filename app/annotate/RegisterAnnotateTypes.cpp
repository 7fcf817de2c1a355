#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerAnnotateTypes() {
    // Types of "Rizozazez.Annotate" are registered here.
}

} // namespace rz
