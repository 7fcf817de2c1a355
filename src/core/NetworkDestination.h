#pragma once

#include "core/NetworkPurpose.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// One contact about to be made: why, where, and on whose behalf. The fields
// may be changed after creation; only the constructors lower-case.
struct NetworkDestination {
    NetworkPurpose purpose;
    std::string host; // empty when none is known
    std::optional<std::int64_t> port;
    std::optional<std::string> source; // the mailbox on whose behalf the contact is made
    std::optional<std::string> lookupDomain;
    bool userInitiated = false;

    // Lower-cases `host` and `lookupDomain`.
    NetworkDestination(NetworkPurpose purpose, std::string_view host,
                       std::optional<std::int64_t> port = std::nullopt,
                       std::optional<std::string> source = std::nullopt,
                       std::optional<std::string_view> lookupDomain = std::nullopt,
                       bool userInitiated = false);

    // The URL's host (empty when it has none or is no URL) and its explicit port,
    // else 80 for "http" and 443 for any other scheme: such a destination always
    // has a port. No source.
    static NetworkDestination fromUrl(NetworkPurpose purpose, std::string_view url,
                                      std::optional<std::string_view> lookupDomain = std::nullopt,
                                      bool userInitiated = false);

    // The purpose's raw value, a space, the host, and ":port" when there is a port.
    std::string description() const;

    bool operator==(const NetworkDestination&) const = default;
};

// Unicode lower-casing independent of the locale, as host names are compared.
std::string lowercasedHost(std::string_view text);

} // namespace rz

template <>
struct std::hash<rz::NetworkDestination> {
    std::size_t operator()(const rz::NetworkDestination& destination) const noexcept;
};
