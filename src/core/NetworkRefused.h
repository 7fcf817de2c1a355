#pragma once

#include "core/Error.h"
#include "core/NetworkDestination.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// The network gate's refusal of one destination. `what()` is a diagnostic text;
// `description()` is the one sentence the user sees.
class NetworkRefused : public Error {
public:
    enum class Reason {
        off,    // the purpose is switched off, or the contact needs the user and they did not ask
        paused, // the mailbox on whose behalf the contact is made is paused
        notListed, // the host is not on the purpose's list, or there is no host
    };

    NetworkRefused(NetworkDestination destination, Reason reason);

    const NetworkDestination& destination() const { return destination_; }
    Reason reason() const { return reason_; }

    // Says what was not contacted and which setting to change, in the interface language.
    std::string description() const;

    // Logged as "Core.NetworkRefused#" and the reason's number (off 1, paused 2, not listed 3).
    std::string errorDomain() const override { return "Core.NetworkRefused"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(reason_) + 1; }

    bool operator==(const NetworkRefused& other) const {
        return destination_ == other.destination_ && reason_ == other.reason_;
    }

private:
    NetworkDestination destination_;
    Reason reason_;
};

std::string_view toRaw(NetworkRefused::Reason reason);

template <>
std::optional<NetworkRefused::Reason> fromRaw<NetworkRefused::Reason>(std::string_view raw);

template <>
std::span<const NetworkRefused::Reason> allCases<NetworkRefused::Reason>();

} // namespace rz
