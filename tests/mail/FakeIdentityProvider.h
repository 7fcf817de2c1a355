#pragma once

#include "core/NetworkGate.h"
#include "mail/OAuthProvider.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rz::fake_identity_provider {

using Form = std::vector<std::pair<std::string, std::string>>;

// The parameters of a URL's query or of a form body, percent-decoded, in order.
Form parameters(std::string_view text);
std::optional<std::string> valueOf(const Form& form, std::string_view name);

// What the browser of a test does: connects to 127.0.0.1 on `port`, writes
// `request` as it is and reads the answer until the listener closes. Empty
// when nothing could be connected.
std::string roundTrip(int port, const std::string& request);
// A GET of `target` ("/?code=1") as a browser sends it.
std::string get(int port, const std::string& target);
// The status line of an HTTP response, without its line end.
std::string statusLine(const std::string& response);
// Whether something listens on 127.0.0.1 at `port`.
bool listening(int port);

// An identity provider on 127.0.0.1, written for the tests: the authorization
// step (played by `authorize`, which also acts as the user's browser), a
// token endpoint for the authorization code with PKCE (S256 only, verifier
// checked for length and characters) and for refresh tokens, a revocation
// endpoint, and a token-information endpoint for a mail server that checks
// access tokens. The client reaches it as "idp.test" through the gate.
class FakeIdentityProvider {
public:
    static constexpr const char* host = "idp.test";
    static constexpr const char* clientID = "rz-test-client";
    // The user the tokens are issued to, as the token information names it.
    std::string user = "tester";

    // How the browser comes back from the authorization step.
    enum class Redirect {
        code,       // with the state and a fresh code
        wrongState, // with a code and another state
        noState,    // with a code and no state
        noCode,     // with the state only
        emptyCode,  // with the state and "code="
        error,      // with the state and `error`, `errorDescription`
    };

    FakeIdentityProvider();
    ~FakeIdentityProvider();
    FakeIdentityProvider(const FakeIdentityProvider&) = delete;
    FakeIdentityProvider& operator=(const FakeIdentityProvider&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;

    // A provider whose endpoints are this one's; `id` "outlook" makes the
    // client add the scope to refreshes.
    OAuthProvider provider(const std::string& id = "gmail", bool canRevoke = true) const;
    // A gate that lets the sign-in purpose reach this provider on loopback.
    std::unique_ptr<NetworkGate> gate() const;

    // The browser's part: reads the authorization URL as the provider would,
    // remembers the code's challenge, and sends the redirect as `redirect`
    // says to the redirect URI. The listener's answer, or a text starting
    // with "refused: " when the request itself was wrong.
    std::string authorize(const std::string& authorizationURL);

    // Settings, changed by a test before the requests they concern.
    Redirect redirect = Redirect::code;
    std::string error = "access_denied";
    std::string errorDescription;
    // Whether a refresh answer carries a new refresh token.
    bool rotateRefreshTokens = false;
    // How long the token endpoint waits before it answers.
    std::atomic<int> tokenDelayMs{0};
    // The token answers' lifetime in seconds; absent leaves "expires_in" out.
    std::optional<int> expiresIn = 3599;

    // Every form the token endpoint received, in order.
    std::vector<Form> tokenForms() const;
    std::vector<Form> revokeForms() const;
    // How many requests asked for token information.
    int tokenInfoRequests() const;
    // Makes a refresh token unusable, as a provider does when access is withdrawn.
    void revokeRefreshToken(const std::string& token);
    // The last access token issued.
    std::string lastAccessToken() const;

private:
    struct Answer {
        int status = 200;
        std::string body;
    };
    struct Issued {
        std::string challenge;
        std::string redirectURI;
    };
    void serve();
    void handle(int connection);
    Answer route(const std::string& method, const std::string& target, const std::string& body);
    Answer token(const Form& form);
    Answer tokens(bool withRefresh);
    Answer revoke(const Form& form);
    Answer tokenInfo(const std::string& target);

    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;

    mutable std::mutex lock_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    int serial_ = 0;
    std::map<std::string, Issued> codes_;
    std::set<std::string> accessTokens_;
    std::set<std::string> refreshTokens_;
    std::string lastAccessToken_;
    std::vector<Form> tokenForms_;
    std::vector<Form> revokeForms_;
    int tokenInfoRequests_ = 0;
};

} // namespace rz::fake_identity_provider
