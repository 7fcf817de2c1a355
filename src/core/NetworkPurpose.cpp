#include "core/NetworkPurpose.h"

#include "core/Localized.h"

#include <array>

namespace rz {
namespace {

struct PurposeTexts {
    NetworkPurpose purpose;
    std::string_view raw;
    std::string_view title;
};

constexpr std::array<PurposeTexts, 7> purposeTexts = {{
    {NetworkPurpose::mailServer, "mail-server", "Your mail servers"},
    {NetworkPurpose::mailSignIn, "mail-sign-in", "Mail sign-in"},
    {NetworkPurpose::mailLookup, "mail-lookup", "Mail provider detection"},
    {NetworkPurpose::exchangeRates, "exchange-rates", "Exchange rates"},
    {NetworkPurpose::timestamp, "timestamp", "Timestamp authority"},
    {NetworkPurpose::updates, "updates", "Update check"},
    {NetworkPurpose::feedback, "feedback", "Feedback you send"},
}};

constexpr std::array<NetworkPurpose, 7> purposes = {
    NetworkPurpose::mailServer,    NetworkPurpose::mailSignIn, NetworkPurpose::mailLookup,
    NetworkPurpose::exchangeRates, NetworkPurpose::timestamp,  NetworkPurpose::updates,
    NetworkPurpose::feedback,
};

const PurposeTexts& textsOf(NetworkPurpose purpose) {
    return purposeTexts[static_cast<std::size_t>(purpose)];
}

} // namespace

std::string_view toRaw(NetworkPurpose purpose) {
    return textsOf(purpose).raw;
}

template <>
std::optional<NetworkPurpose> fromRaw<NetworkPurpose>(std::string_view raw) {
    for (const PurposeTexts& texts : purposeTexts) {
        if (texts.raw == raw) {
            return texts.purpose;
        }
    }
    return std::nullopt;
}

template <>
std::span<const NetworkPurpose> allCases<NetworkPurpose>() {
    return purposes;
}

std::string title(NetworkPurpose purpose) {
    return L(textsOf(purpose).title, {},
             "Name of a kind of network contact, as listed in the network settings");
}

} // namespace rz
