#pragma once

#include "core/Preferences.h"
#include "model/AppServices.h"

#include <memory>

namespace rz::model_services {

// A model's services with only these preferences (in memory unless given):
// no clock, keyring or routines beyond the model's defaults.
inline AppServices
servicesOver(std::shared_ptr<Preferences> preferences = std::make_shared<MemoryPreferences>()) {
    AppServices services;
    services.preferences = std::move(preferences);
    return services;
}

} // namespace rz::model_services
