/*
 * Fills the business steps' place in registerSectionTypes and registers no types.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerBusinessStepTypes() {}

} // namespace rz
