/*
 * Describes the far end of a network connection as a value that can be built from a URL, printed
 * and hashed. Host names are lower-cased on construction, so spellings that differ in case give
 * the same host and contribute the same hash.
 */
#include "core/NetworkDestination.h"

#include "core/UrlParts.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz {

// The root locale keeps the result independent of the machine's language: under Turkish rules "I"
// would become a dotless i. toUTF8String appends, so result has to start empty.
std::string lowercasedHost(std::string_view text) {
    std::string result;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(result);
    return result;
}

// Lower-cases the host and the lookup domain but keeps source exactly as given.
NetworkDestination::NetworkDestination(NetworkPurpose purpose_, std::string_view host_,
                                       std::optional<std::int64_t> port_,
                                       std::optional<std::string> source_,
                                       std::optional<std::string_view> lookupDomain_,
                                       bool userInitiated_)
    : purpose(purpose_), host(lowercasedHost(host_)), port(port_), source(std::move(source_)),
      userInitiated(userInitiated_) {
    if (lookupDomain_) {
        lookupDomain = lowercasedHost(*lookupDomain_);
    }
}

// An explicit port wins, then 80 for "http", and 443 for anything else. A URL that does not parse
// throws nothing here: it yields an empty host with port 443.
NetworkDestination NetworkDestination::fromUrl(NetworkPurpose purpose, std::string_view url,
                                               std::optional<std::string_view> lookupDomain,
                                               bool userInitiated) {
    const std::optional<UrlParts> parts = parseUrl(url);
    std::int64_t port = 443;
    if (parts && parts->port) {
        port = *parts->port;
    } else if (parts && parts->scheme == "http") {
        port = 80;
    }
    return NetworkDestination(purpose, parts ? parts->host : "", port, std::nullopt, lookupDomain,
                              userInitiated);
}

std::string NetworkDestination::description() const {
    std::string text(toRaw(purpose));
    text += ' ';
    text += host;
    if (port) {
        text += ':';
        text += std::to_string(*port);
    }
    return text;
}

} // namespace rz

// Mixes the fields in a fixed order, and each step depends on the seed so far, so the same values
// in other positions normally give another hash.
std::size_t std::hash<rz::NetworkDestination>::operator()(
    const rz::NetworkDestination& destination) const noexcept {
    std::size_t seed = std::hash<std::string_view>{}(rz::toRaw(destination.purpose));
    auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    auto combineOptional = [&combine](const auto& optional) {
        // Mixing in presence first separates an absent value from a present one that hashes to
        // zero: no port adds 0, while port 0 adds 1 and then its own hash.
        combine(optional.has_value() ? 1 : 0);
        if (optional) {
            combine(std::hash<std::decay_t<decltype(*optional)>>{}(*optional));
        }
    };
    combine(std::hash<std::string>{}(destination.host));
    combineOptional(destination.port);
    combineOptional(destination.source);
    combineOptional(destination.lookupDomain);
    combine(destination.userInitiated ? 1 : 0);
    return seed;
}
