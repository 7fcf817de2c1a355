#include "documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerDetailFieldTypes() {}

} // namespace rz
