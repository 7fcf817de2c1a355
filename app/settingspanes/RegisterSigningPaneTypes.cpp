/*
 * Fills the signing pane's place in registerSectionTypes and registers no types.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSigningPaneTypes() {}

} // namespace rz
