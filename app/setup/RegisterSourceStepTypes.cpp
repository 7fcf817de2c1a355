/*
 * Fills the source steps' place in registerSectionTypes and registers no types.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSourceStepTypes() {}

} // namespace rz
