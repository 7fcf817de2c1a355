#pragma once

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

// Enumerations with raw texts read back through a specialisation of this
// template; absent for any text that is not exactly one of the raw values.
template <typename Enumeration>
std::optional<Enumeration> fromRaw(std::string_view raw);

template <>
std::optional<NetworkPurpose> fromRaw<NetworkPurpose>(std::string_view raw);

// The cases in their fixed order.
template <typename Enumeration>
std::span<const Enumeration> allCases();

template <>
std::span<const NetworkPurpose> allCases<NetworkPurpose>();

// The purpose's name as the user sees it, in the interface language.
std::string title(NetworkPurpose purpose);

} // namespace rz
