/*
 * Fills the coach marks' place in registerSectionTypes and registers no types.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerCoachMarkTypes() {}

} // namespace rz
