#pragma once

#include <cstddef>
#include <map>
#include <string>

typedef struct x509_store_st X509_STORE;

namespace rz {

// How the network transports reach and trust hosts. Production uses the
// defaults: DNS and the system's trust store. Tests point names at loopback and
// trust a test authority beside the system store; verification stays on.
struct TransportSettings {
    // Host name to numeric address, used in place of DNS for those names; a
    // contact to such a host goes direct, never through a proxy.
    std::map<std::string, std::string> addresses;
    // PEM certificates trusted as anchors in addition to the system's store.
    std::string extraTrustAnchorsPem;

    bool operator==(const TransportSettings&) const = default;
};

// Adds every certificate of `settings.extraTrustAnchorsPem` to `store`, beside
// what it already trusts; returns how many were added.
std::size_t addExtraTrustAnchors(const TransportSettings& settings, X509_STORE* store);

} // namespace rz
