#include "model/AppModel.h"

namespace rz {

void StoreRoutines::feedNetworkPolicy(AppModel& model) {
    model.feedNetworkPolicy();
}

void AppModel::showStoreInFinder() {}

void AppModel::feedNetworkPolicy() {}

} // namespace rz
