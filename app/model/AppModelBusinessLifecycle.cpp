#include "model/AppModel.h"

namespace rz {

// Placeholder until the lifecycle operations are written.
void AppModel::setArchived(const QString&, bool) {}

} // namespace rz
