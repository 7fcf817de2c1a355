#pragma once

#include "core/Instant.h"
#include "mail/OAuthGrant.h"
#include "mail/OAuthProvider.h"
#include "mail/PKCE.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

class NetworkGate;

// How long the requests of an OAuth client may take.
struct OAuthTiming {
    std::chrono::milliseconds tokenTimeout{std::chrono::seconds(20)};
    std::chrono::milliseconds revokeTimeout{std::chrono::seconds(10)};
};

// The OAuth 2.0 authorization-code flow with PKCE for a native application
// with a loopback redirect (RFC 6749, 7636, 8252) against one provider: it
// shows the provider's sign-in page in the user's browser, receives the
// answer on 127.0.0.1, trades the code for tokens, and later refreshes and
// revokes them. Every request goes through the network gate for the purpose
// "mail-sign-in". It keeps no state between calls and writes nothing to the
// log; a grant goes only to the caller.
class OAuthClient {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Shows the authorization URL to the user; DesktopBrowser in the application.
    using Open = std::function<void(const std::string& url)>;

    OAuthClient(OAuthProvider provider, NetworkGate& gate, OAuthTiming timing = {});

    const OAuthProvider& provider() const { return provider_; }

    // Signs in through the browser: opens the authorization URL with `open`,
    // waits at most `timeout` after `open` returned for the redirect, checks
    // its state first of all, and exchanges its code. The grant's expiry
    // counts from `now`. Throws OAuthError (notConfigured before anything is
    // opened; stateMismatch, the provider's error, a missing code, timedOut,
    // cancelled when `stop` is requested), std::system_error when the
    // listener cannot be made, and the gate's NetworkRefused and NetworkError
    // unchanged. The listener is gone whatever the outcome.
    OAuthGrant signIn(std::optional<std::string> loginHint, std::chrono::milliseconds timeout,
                      Instant now, const Open& open, std::stop_token stop = {}) const;

    // The provider's authorization endpoint with the request's parameters.
    std::string authorizationURL(const std::string& redirectURI, const std::string& state,
                                 const PKCE& pkce,
                                 const std::optional<std::string>& loginHint) const;

    // Trades an authorization code for a grant. Throws as the token endpoint's
    // answer says (parseToken) or the gate's errors.
    OAuthGrant exchange(const std::string& code, const std::string& redirectURI, const PKCE& pkce,
                        Instant now) const;
    // A new grant for a refresh token; it keeps the token sent unless the
    // provider gave a new one.
    OAuthGrant refresh(const std::string& refreshToken, Instant now) const;
    // Asks the provider to revoke a token; whether it accepted (status 200).
    // False without sending anything when the provider has no revocation
    // endpoint; false when the gate refuses or the request fails. Never throws.
    bool revoke(const std::string& token, Instant now) const noexcept;

    // Reads a token endpoint's answer: an "error" member fails (invalid_grant
    // as OAuthError::invalidGrant or, for the directory's consent errors,
    // adminConsentRequired; others as fromAuthorization), a 2xx status with a
    // non-empty access token succeeds, anything else fails with the status.
    static OAuthGrant parseToken(std::string_view body, long status, const std::string& provider,
                                 Instant now);
    // The pairs as an application/x-www-form-urlencoded body: values
    // percent-encoded but for letters, digits and "-._~".
    static std::string form(const Fields& fields);

    // The largest token answer read; a longer one is treated as no JSON.
    static constexpr std::size_t tokenAnswerLimit = 1024 * 1024;

private:
    OAuthGrant token(const Fields& fields, Instant now) const;

    OAuthProvider provider_;
    NetworkGate* gate_;
    OAuthTiming timing_;
};

} // namespace rz
