#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerStatisticsTypes() {}

} // namespace rz
