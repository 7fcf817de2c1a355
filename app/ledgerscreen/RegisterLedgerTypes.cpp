/*
 * Defines registerLedgerTypes() with an empty body, so calling it registers nothing.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerLedgerTypes() {}

} // namespace rz
