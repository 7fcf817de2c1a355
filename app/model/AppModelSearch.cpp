#include "model/AppModel.h"

namespace rz {

void AppModel::runSearchQuery(const QString&) {}

} // namespace rz
