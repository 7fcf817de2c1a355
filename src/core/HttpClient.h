#pragma once

#include "core/HttpRequest.h"

#include <optional>
#include <string>

namespace rz {

class NetworkPermit;

// The network gate's own HTTP client over libcurl: http and https only,
// TLS 1.2 or later with verification always on, no cookies, no cache, and no
// redirect followed on its own, so that the gate checks every hop.
namespace HttpClient {

struct Exchange {
    HttpReply reply;
    // Where a redirect response points, resolved against the request's URL.
    std::optional<std::string> redirectUrl;
};

// The largest response body accepted, after decompression.
inline constexpr std::size_t bodyLimit = 64 * 1024 * 1024;

// Sends the request to the permitted destination, which the gate made from the
// request's URL. Only the gate calls this: callers use `NetworkGate::data`,
// which checks every redirect. Throws NetworkError.
Exchange send(const NetworkPermit& permit, const HttpRequest& request);

} // namespace HttpClient
} // namespace rz
