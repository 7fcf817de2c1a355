#pragma once

#include "core/RawValue.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// Why an outbound contact is made. Every contact names one, and the network
// policy decides by it.
enum class NetworkPurpose {
    mailServer,
    mailSignIn,
    mailLookup,
    exchangeRates,
    timestamp,
    updates,
    feedback,
};

std::string_view toRaw(NetworkPurpose purpose);

template <>
std::optional<NetworkPurpose> fromRaw<NetworkPurpose>(std::string_view raw);

template <>
std::span<const NetworkPurpose> allCases<NetworkPurpose>();

// The purpose's name as the user sees it, in the interface language.
std::string title(NetworkPurpose purpose);

} // namespace rz
