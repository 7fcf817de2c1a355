#pragma once

#include <optional>
#include <string>

namespace rz {

// One sender or recipient, alike for fetched and stored messages.
struct Address {
    // The display name; absent rather than empty.
    std::optional<std::string> name;
    // The address, always lower-case.
    std::string email;

    bool operator==(const Address&) const = default;
};

} // namespace rz
