#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Whether two header names are the same, compared without regard to ASCII case.
bool sameHeaderName(std::string_view name, std::string_view other);

// A request for the network gate's HTTP operation. The gate adds nothing to it.
struct HttpRequest {
    std::optional<std::string> url;
    std::string method = "GET";
    HttpHeaders headers{};
    std::string body{};
    // How long connecting may take, and how long the transfer may stall.
    std::chrono::milliseconds timeout{60'000};
    // How long the whole exchange may take, when it has a limit of its own.
    std::optional<std::chrono::milliseconds> totalTimeout{};
    // The largest body the caller reads, when it is below the client's own
    // limit: the transfer stops once the body would grow past it.
    std::optional<std::size_t> bodyLimit{};

    bool operator==(const HttpRequest&) const = default;
};

struct HttpResponse {
    std::string url; // the address that answered, after any redirects followed
    long statusCode = 0;
    HttpHeaders headers{};

    // The first header of that name, compared without regard to ASCII case.
    std::optional<std::string> header(std::string_view name) const;

    bool operator==(const HttpResponse&) const = default;
};

struct HttpReply {
    std::string body{};
    HttpResponse response;

    bool operator==(const HttpReply&) const = default;
};

} // namespace rz
