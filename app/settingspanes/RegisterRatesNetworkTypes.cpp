/*
 * Fills the rates and network panes' place in registerSectionTypes, registering nothing.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRatesNetworkTypes() {}

} // namespace rz
