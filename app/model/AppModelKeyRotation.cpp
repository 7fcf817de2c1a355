/*
 * Lets the routines, which attachBeforeIncome() calls, reach the model's own resumeKeyRotation().
 */
#include "model/AppModel.h"

namespace rz {

void StoreRoutines::resumeKeyRotation(AppModel& model) {
    model.resumeKeyRotation();
}

void AppModel::resumeKeyRotation() {}

} // namespace rz
