/*
 * Decides whether a destination may be contacted, from the user's switches and lists of host
 * names. refusal() applies the switches and pauses first, then looks for the host in the built-in
 * list, in the policy's own additions and, for mail lookup, among names derived from the domain;
 * the first match permits it. The built-in lists are shared and constant, while the switches
 * belong to each policy value.
 */
#include "core/NetworkPolicy.h"

#include <array>

#ifndef RZ_UPDATE_HOST
#define RZ_UPDATE_HOST ""
#endif
#ifndef RZ_FEEDBACK_HOST
#define RZ_FEEDBACK_HOST ""
#endif

namespace rz {
namespace {

struct AllowLists {
    // One slot per purpose, indexed by the enumerator's value, so a new purpose needs a larger
    // array. The mailServer slot stays empty: hosts() returns null before reaching it.
    std::array<std::set<std::string>, 7> byPurpose;

    AllowLists() {
        // Token and revocation endpoints of Google's and Microsoft's OAuth services.
        list(NetworkPurpose::mailSignIn) = {"oauth2.googleapis.com", "login.microsoftonline.com"};
        // The public mail-client autoconfiguration database (ISPDB).
        list(NetworkPurpose::mailLookup) = {"autoconfig.thunderbird.net"};
        // The European Central Bank's euro feeds and Bank Al-Maghrib's reference rates.
        list(NetworkPurpose::exchangeRates) = {"www.ecb.europa.eu", "www.bkam.ma"};
        // RFC 3161 services of DigiCert, Sectigo, GlobalSign, Certum and FreeTSA.
        list(NetworkPurpose::timestamp) = {"timestamp.digicert.com", "timestamp.sectigo.com",
                                           "timestamp.globalsign.com", "time.certum.pl",
                                           "freetsa.org"};
        // The vendor's hosts come from the build configuration; none is assumed.
        if (std::string_view host = RZ_UPDATE_HOST; !host.empty()) {
            // Stored as configured, without lower-casing, so the configured name must be
            // lower-case to match a lower-cased destination.
            list(NetworkPurpose::updates).emplace(host);
        }
        if (std::string_view host = RZ_FEEDBACK_HOST; !host.empty()) {
            list(NetworkPurpose::feedback).emplace(host);
        }
    }

    std::set<std::string>& list(NetworkPurpose purpose) {
        return byPurpose[static_cast<std::size_t>(purpose)];
    }
};

const AllowLists& allowLists() {
    static const AllowLists lists;
    return lists;
}

} // namespace

const std::set<std::string>* NetworkAllowList::hosts(NetworkPurpose purpose) {
    if (purpose == NetworkPurpose::mailServer) {
        return nullptr;
    }
    return &allowLists().byPurpose[static_cast<std::size_t>(purpose)];
}

std::set<std::string> NetworkAllowList::lookupHosts(std::string_view domain) {
    const std::string lower = lowercasedHost(domain);
    // Without this return an empty domain would yield names such as "autoconfig.".
    if (lower.empty()) {
        return {};
    }
    return {lower, "autoconfig." + lower, "_imaps._tcp." + lower};
}

// Only switched-off purposes are stored, so an empty set means all are on, and repeating a call
// changes nothing.
void NetworkPolicy::set(NetworkPurpose purpose, bool on) {
    if (on) {
        off.erase(purpose);
    } else {
        off.insert(purpose);
    }
}

std::optional<NetworkRefused::Reason>
NetworkPolicy::refusal(const NetworkDestination& destination) const {
    using Reason = NetworkRefused::Reason;
    const NetworkPurpose purpose = destination.purpose;
    // Comes first because mailServer has no list and would otherwise accept a missing host.
    if (destination.host.empty()) {
        return Reason::notListed;
    }
    if (purpose == NetworkPurpose::feedback) {
        // Feedback only ever leaves because the user sends it, and then the switch does not apply.
        if (!destination.userInitiated) {
            return Reason::off;
        }
    } else if (!isOn(purpose)) {
        // The user's own request overrides the switch for updates, but the host must still pass
        // the lists below.
        const bool userAskedForUpdate =
            purpose == NetworkPurpose::updates && destination.userInitiated;
        if (!userAskedForUpdate) {
            return Reason::off;
        }
    } else if (purpose == NetworkPurpose::mailServer && destination.source &&
               pausedSources.contains(*destination.source)) {
        // Reached only while mailServer is on, so `off` wins over `paused`; other purposes ignore
        // pauses.
        return Reason::paused;
    }

    const std::set<std::string>* builtIn = NetworkAllowList::hosts(purpose);
    if (builtIn == nullptr) {
        return std::nullopt;
    }
    if (builtIn->contains(destination.host)) {
        return std::nullopt;
    }
    if (auto further = allowing.find(purpose);
        further != allowing.end() && further->second.contains(destination.host)) {
        return std::nullopt;
    }
    // With the lookup domain "example.org", the host "autoconfig.example.org" passes here, while
    // "mail.example.org" goes on to notListed.
    if (purpose == NetworkPurpose::mailLookup && destination.lookupDomain &&
        NetworkAllowList::lookupHosts(*destination.lookupDomain).contains(destination.host)) {
        return std::nullopt;
    }
    return Reason::notListed;
}

} // namespace rz
