// What reaches the loopback listener is outside data from anything on this
// computer: reading a request must never crash, its reply must be one of the
// listener's own pages with a true length, and no byte of the request may be
// written back into the page.
#include "mail/LoopbackRedirect.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

using Kind = rz::LoopbackRedirect::Reply::Kind;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool ended = (data[0] & 1) != 0;
    const std::optional<std::string> state =
        (data[0] & 2) != 0 ? std::optional<std::string>("s-1") : std::nullopt;
    const std::string_view request(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto parameters = rz::LoopbackRedirect::query(request);
    const auto reply = rz::LoopbackRedirect::reply(request, state, ended);
    require(reply.parameters == parameters);
    const bool answering = parameters.contains("code") || parameters.contains("error") ||
                           (state && parameters.contains("state"));
    if (ended) {
        require(reply.kind == Kind::ended);
    } else if (!answering) {
        require(reply.kind == Kind::waiting);
    } else if (reply.kind == Kind::accepted && state) {
        require(parameters.at("state") == *state);
    }
    if (!parameters.empty()) {
        require(request.substr(request.find_first_not_of(' ')).starts_with("GET "));
    }

    // The same page as for a request that carries nothing of this one.
    const char* plain = ended                         ? "GET / HTTP/1.1\r\n\r\n"
                        : reply.kind == Kind::waiting ? "GET / HTTP/1.1\r\n\r\n"
                        : reply.kind == Kind::accepted
                            ? "GET /?code=c&state=s-1 HTTP/1.1\r\n\r\n"
                            : "GET /?code=c&state=other HTTP/1.1\r\n\r\n";
    require(reply.response == rz::LoopbackRedirect::reply(plain, state, ended).response);
    const std::size_t head = reply.response.find("\r\n\r\n");
    require(head != std::string::npos);
    const std::string length =
        "Content-Length: " + std::to_string(reply.response.size() - head - 4);
    require(reply.response.find(length) != std::string::npos);
    return 0;
}
