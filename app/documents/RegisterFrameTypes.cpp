#include "documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerFrameTypes() {}

} // namespace rz
