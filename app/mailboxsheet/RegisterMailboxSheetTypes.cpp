/*
 * Defines registerMailboxSheetTypes() with an empty body, so calling it registers nothing.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerMailboxSheetTypes() {}

} // namespace rz
