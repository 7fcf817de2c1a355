#pragma once

#include "core/NetworkDestination.h"
#include "core/NetworkPurpose.h"
#include "core/NetworkRefused.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace rz {

// The built-in hosts each purpose may contact. Built once per process, then
// read-only from any thread. Entries are bare lower-case host names.
namespace NetworkAllowList {
// The purpose's list; null for `mailServer`, which may reach any host. The
// update and feedback lists hold the hosts this build was configured with,
// and are empty (so those purposes refuse) when it was configured with none.
const std::set<std::string>* hosts(NetworkPurpose purpose);
// The names mail lookup may query for `domain`: the domain itself,
// "autoconfig." + domain and "_imaps._tcp." + domain (lower-cased); none for
// the empty domain.
std::set<std::string> lookupHosts(std::string_view domain);
} // namespace NetworkAllowList

// The user's network switches. A plain value: changing a copy changes nothing
// until it is handed to the gate.
struct NetworkPolicy {
    std::set<NetworkPurpose> off;
    std::set<std::string> pausedSources;
    // Hosts allowed beside a purpose's built-in list, compared as stored.
    std::map<NetworkPurpose, std::set<std::string>> allowing;

    bool isOn(NetworkPurpose purpose) const { return !off.contains(purpose); }
    void set(NetworkPurpose purpose, bool on);

    // Absent when the destination may be contacted. Host names are matched
    // exactly: no sub-domains, wildcards, ports or trailing dots.
    std::optional<NetworkRefused::Reason> refusal(const NetworkDestination& destination) const;

    bool operator==(const NetworkPolicy&) const = default;
};

} // namespace rz
