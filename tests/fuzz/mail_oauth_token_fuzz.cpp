// A token endpoint's answer is outside data: reading it must never crash,
// must fail only with OAuthError, and a grant it gives must carry a token and
// an expiry within a century of the moment it was read.
#include "mail/OAuthClient.h"
#include "mail/OAuthError.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const long status = 100 + (data[0] * 256 + data[1]) % 500;
    const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
    const rz::Instant now{std::chrono::seconds(1'750'000'000)};
    try {
        const rz::OAuthGrant grant = rz::OAuthClient::parseToken(body, status, "Provider", now);
        require(status >= 200 && status <= 299);
        require(!grant.accessToken.empty());
        const auto lifetime = grant.expiresAt - now;
        require(lifetime <= std::chrono::hours(24 * 365 * 101) &&
                lifetime >= -std::chrono::hours(24 * 365 * 101));
    } catch (const rz::OAuthError& error) {
        require(!error.code().empty());
        require(!error.description().empty());
    }
    return 0;
}
