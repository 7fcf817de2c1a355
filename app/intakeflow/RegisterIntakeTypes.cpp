/*
 * Defines registerIntakeTypes() with an empty body, so calling it registers nothing.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerIntakeTypes() {}

} // namespace rz
