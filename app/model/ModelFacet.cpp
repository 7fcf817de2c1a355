#include "model/ModelFacet.h"

#include "model/AppModel.h"

namespace rz {

ModelFacet::ModelFacet(AppModel& model) : QObject(&model), model_(model) {}

ModelSignal::ModelSignal(void (AppModel::*signal)())
    : connect_([signal](AppModel& model, QObject* receiver, std::function<void()> slot) {
          return QObject::connect(&model, signal, receiver, std::move(slot));
      }) {}

} // namespace rz
