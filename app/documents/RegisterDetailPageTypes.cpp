#include "documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerDetailPageTypes() {}

} // namespace rz
