#pragma once

#include "core/LogField.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rz::Support {

// This computer's model as its firmware names it (the DMI product name),
// reduced to the characters a log code may hold; empty when the system does
// not say. `file` is where it is read from.
std::string machineModel(const std::filesystem::path& file = "/sys/class/dmi/id/product_name");

// The installation as the diagnostics archive and the support message
// describe it, in this order: app, system, machine, theme, appearance,
// language, locale, log level. Each value passes the log's sanitising rules.
std::vector<LogField> aboutFields();

} // namespace rz::Support
