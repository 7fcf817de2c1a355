#include "documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerListTypes() {}

} // namespace rz
