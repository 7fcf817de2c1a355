#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerUnlockTypes() {}

} // namespace rz
