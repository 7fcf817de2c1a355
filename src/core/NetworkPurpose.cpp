/*
 * Gives each kind of network contact two names: a fixed raw text that does not depend on the
 * language, and a title that passes through L for the interface language.
 */
#include "core/NetworkPurpose.h"

#include "core/Localized.h"

namespace rz {
namespace {

constexpr auto purposes = rawTextCases<NetworkPurpose>({
    {NetworkPurpose::mailServer, "mail-server"},
    {NetworkPurpose::mailSignIn, "mail-sign-in"},
    {NetworkPurpose::mailLookup, "mail-lookup"},
    {NetworkPurpose::exchangeRates, "exchange-rates"},
    {NetworkPurpose::timestamp, "timestamp"},
    {NetworkPurpose::updates, "updates"},
    {NetworkPurpose::feedback, "feedback"},
});

// Has no default branch, so a compiler that warns about unhandled enumerators points here when a
// purpose is added; a value outside the enumeration gets an empty text.
std::string_view englishTitle(NetworkPurpose purpose) {
    switch (purpose) {
    case NetworkPurpose::mailServer:
        return "Your mail servers";
    case NetworkPurpose::mailSignIn:
        return "Mail sign-in";
    case NetworkPurpose::mailLookup:
        return "Mail provider detection";
    case NetworkPurpose::exchangeRates:
        return "Exchange rates";
    case NetworkPurpose::timestamp:
        return "Timestamp authority";
    case NetworkPurpose::updates:
        return "Update check";
    case NetworkPurpose::feedback:
        return "Feedback you send";
    }
    return {};
}

} // namespace

RZ_RAW_TEXT_CASES(NetworkPurpose, purposes);

std::string title(NetworkPurpose purpose) {
    return L(englishTitle(purpose), {},
             "Name of a kind of network contact, as listed in the network settings");
}

} // namespace rz
