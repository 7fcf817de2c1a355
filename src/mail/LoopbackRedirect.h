#pragma once

#include "mail/OAuthError.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace rz {

// What a loopback redirect serves at most.
struct LoopbackLimits {
    // Connections served at once; further ones are closed unanswered.
    std::size_t connections = 16;
    // A connection that sends nothing for this long is closed: browsers open
    // spare connections that may never carry a request.
    std::chrono::milliseconds idle{std::chrono::seconds(30)};
};

// The one-time HTTP listener that receives the browser's redirect at the end
// of an OAuth sign-in (the loopback redirect of RFC 8252). It listens on
// 127.0.0.1 only, on a port the system picks, and is never reached through
// the network gate. The first request carrying "code" or "error" (or, when
// the listener knows the sign-in's state, "state") is the redirect; when the
// state is known, a redirect whose "state" differs or is missing ends the
// sign-in with OAuthError::stateMismatch, whatever else it carries. After the
// first result every request gets an error page.
// Pages hold only the program's own texts, escaped: nothing of a request is
// ever written back.
//
// One serving thread answers every connection; a redirect is started once,
// reaches one result (answered, timed out, cancelled or mismatched) and is
// never reused. The destructor stops the thread and closes every connection.
class LoopbackRedirect {
public:
    using Parameters = std::map<std::string, std::string, std::less<>>;

    // A request is read in chunks of at most this many bytes...
    static constexpr std::size_t chunkSize = 16384;
    // ...up to the blank line that ends its head, and never beyond this.
    static constexpr std::size_t requestLimit = 65536;

    using Limits = LoopbackLimits;

    // What the listener does with one request.
    struct Reply {
        enum class Kind {
            accepted,   // the redirect: its parameters are the answer (200)
            mismatched, // a redirect of another sign-in: the sign-in fails (400)
            waiting,    // anything else before the result: the browser's icon, say (404)
            ended,      // anything at all after the result (410)
        };
        Kind kind = Kind::waiting;
        Parameters parameters;
        std::string response; // the whole HTTP response, head and page
    };

    // Makes the listening socket on 127.0.0.1 (not yet listening). `state`,
    // when given, is the value a redirect must carry. Throws std::system_error
    // when the socket cannot be made.
    explicit LoopbackRedirect(std::optional<std::string> state = std::nullopt, Limits limits = {});
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;
    ~LoopbackRedirect();

    // Starts listening; the redirect URI "http://127.0.0.1:" + port + "/".
    // Throws std::system_error when listening fails, OAuthError::cancelled
    // after cancel().
    std::string start();

    // The parameters of the redirect, waiting at most `timeout` from now (on
    // a clock that keeps counting while the computer sleeps) for it. Throws
    // OAuthError::timedOut, OAuthError::cancelled (cancel(), or `stop`
    // requested) or OAuthError::stateMismatch; the first result holds for
    // every later call.
    Parameters waitForAnswer(std::chrono::milliseconds timeout, std::stop_token stop = {});

    // Stops listening (the port is released) and records
    // OAuthError::cancelled unless a result is already recorded. Connections
    // already accepted are still answered, with the error page.
    void cancel();

    // The query parameters of a raw HTTP request: only a GET request line
    // whose target is a URL path of printable ASCII with valid percent
    // escapes counts. The first occurrence of a name wins, a parameter without
    // "=" has the empty value, escapes are decoded and "+" stays a plus sign.
    static Parameters query(std::string_view request);

    // The reply to one request, given the state a redirect must carry (none:
    // any) and whether the result is already recorded.
    static Reply reply(std::string_view request, const std::optional<std::string>& state,
                       bool ended);

private:
    struct Connection;
    void serve();
    void finish(std::optional<Parameters> answer, std::optional<OAuthError> failure);
    bool hasResult() const;
    void wake(char command);
    void answer(Connection& connection);

    const std::optional<std::string> state_;
    const Limits limits_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool started_ = false;
    std::thread thread_;

    mutable std::mutex lock_;
    std::condition_variable_any changed_;
    std::optional<Parameters> answer_;
    std::optional<OAuthError> failure_;
    bool cancelled_ = false;
};

} // namespace rz
