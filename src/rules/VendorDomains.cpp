/*
 * Converts between a vendor's list of domains and its stored JSON text.
 */
#include "rules/VendorDomains.h"

#include "store/JSONText.h"

#include <nlohmann/json.hpp>

namespace rz {

std::vector<std::string> VendorDomains::read(const std::optional<std::string>& stored) {
    if (!stored) {
        return {};
    }
    // Exceptions are off, so malformed text gives a discarded value, which is not an array.
    const auto value = nlohmann::json::parse(*stored, nullptr, false);
    if (!value.is_array()) {
        return {};
    }
    std::vector<std::string> domains;
    for (const auto& element : value) {
        // One element of another type drops the whole list: ["a.com", 5] reads as empty, not as
        // a.com alone.
        if (!element.is_string()) {
            return {};
        }
        domains.push_back(element.get<std::string>());
    }
    return domains;
}

std::string VendorDomains::write(const std::vector<std::string>& domains) {
    return JSONText::compact(nlohmann::json(domains));
}

} // namespace rz
