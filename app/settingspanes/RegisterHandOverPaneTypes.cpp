#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerHandOverPaneTypes() {}

} // namespace rz
