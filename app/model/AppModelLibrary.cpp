#include "model/AppModel.h"

namespace rz {

AppModel::ReviewItems AppModel::libraryItems(const EntityRecord&, Connection&) {
    return {};
}

} // namespace rz
