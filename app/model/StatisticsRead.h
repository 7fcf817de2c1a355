#pragma once

#include "core/LocalDate.h"

#include <memory>
#include <optional>
#include <string>

namespace rz {

class AppModel;
class Store;

// What the statistics of the model's span are read from, and the key the
// model keeps them under: once per reload, business, span and month. The
// read itself touches only the store, so it may run on the worker pool.
struct StatisticsRequest {
    std::string key;
    std::shared_ptr<Store> store;
    std::string entityID;
    LocalDate from;
    LocalDate to;
};

// None without a store or an active business.
std::optional<StatisticsRequest> statisticsRequest(const AppModel& model);

} // namespace rz
