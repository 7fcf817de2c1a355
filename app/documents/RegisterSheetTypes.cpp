#include "documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSheetTypes() {}

} // namespace rz
