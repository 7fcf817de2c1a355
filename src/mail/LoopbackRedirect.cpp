/*
 * Runs a small HTTP server on one thread and passes the first conclusive request to whoever waits
 * for it. start() launches serve(), which collects request heads and gives each to answer(); that
 * takes the verdict and page from reply(), sends the page and records a result through finish().
 * Other threads steer the loop only by one-byte commands in a pipe, which poll watches beside the
 * sockets. The result travels the other way under `lock_`, with `changed_` waking waitForAnswer().
 * The connections belong to the serving thread alone and need no lock.
 */
#include "mail/LoopbackRedirect.h"

#include "core/Localized.h"
#include "mail/MailText.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace rz {
namespace {

// One byte is one command, so several written before the thread wakes can be read together and
// handled in order.
constexpr char wakeStopListening = 'l';
constexpr char wakeExit = 'x';
// How long a connection is drained after its page, so that closing it does
// not reset the connection before the browser has read the page.
constexpr auto lingerTime = std::chrono::seconds(1);
// How long sending one page may take; pages are a few hundred bytes.
constexpr int sendTimeoutMs = 2000;

// Reads errno itself, so no other call may come between the failure and this one.
[[noreturn]] void throwSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The continuous clock: unlike the steady clock it keeps counting while the
// computer sleeps, so a sign-in left open overnight has timed out by morning.
std::chrono::nanoseconds bootClock() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have checked the character with isHexDigit. Both 'c' and 'C' give 12.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c - 'A' + 10;
}

// The characters RFC 3986 allows in a URL's path, query and fragment.
bool isUrlCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Whether a request target reads as a URL's path and query: printable ASCII
// of the URL alphabet, every "%" followed by two hexadecimal digits.
bool readsAsTarget(std::string_view target) {
    if (target.empty() || (target.front() != '/' && target.front() != '?')) {
        return false;
    }
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (!isUrlCharacter(target[i])) {
            return false;
        }
        // Both digits must lie inside the target: in "/%4" the "%" is at 1 and the size is 3, so 1
        // + 2 >= 3 refuses it, while "/%41" passes.
        if (target[i] == '%' &&
            (i + 2 >= target.size() || !isHexDigit(target[i + 1]) || !isHexDigit(target[i + 2]))) {
            return false;
        }
    }
    return true;
}

// Bytes are decoded first and read as UTF-8 only at the end, because one character may span
// several escapes, as in "%C3%A9". An incomplete escape is copied as it stands.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) &&
            isHexDigit(text[i + 2])) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return MailText::lossyUtf8(decoded);
}

// One pass over the input, so the "&" of an entity just written is not escaped again.
std::string htmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Content-Length counts the bytes of the finished body, after escaping; counting the text
// beforehand would cut the page short in the browser. `status` goes into the head unescaped, so it
// must be a fixed text without line breaks.
std::string pageResponse(std::string_view status, std::string_view text) {
    const std::string body = "<!doctype html><meta charset=\"utf-8\"><title>Rizozazez Zudur</title>"
                             "<body style=\"font: 15px system-ui, sans-serif; margin: 60px\"><p>" +
                             htmlEscaped(text) + "</p></body>";
    return "HTTP/1.1 " + std::string(status) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) +
           "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body;
}

// The sizes must match before the bytes are compared, since CRYPTO_memcmp reads the same count
// from both. Its running time does not depend on where the first difference is.
bool sameState(std::string_view given, std::string_view expected) {
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Setting the variable to -1 makes a second call harmless, and serve() recognizes finished
// connections by that value.
void closeDescriptor(int& descriptor) {
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
}

// Sends all of `bytes` on a non-blocking socket, waiting a short while for
// room; whether everything went.
bool sendAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, a browser that has already closed the connection would raise
        // SIGPIPE, which by default ends the whole program. The call may also take only part of
        // the bytes; the loop then goes on with the rest.
        const ssize_t sent = send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{descriptor, POLLOUT, 0};
            // A positive result can also mean an error or a hang-up on the socket; the next send
            // then reports it and ends the loop.
            if (poll(&room, 1, sendTimeoutMs) > 0) {
                continue;
            }
        }
        return false;
    }
    return true;
}

} // namespace

// The descriptor is a plain number with no destructor behind it, so serve() has to close it before
// dropping the entry. `deadline` is the idle limit until the page has gone and the end of the
// draining afterwards.
struct LoopbackRedirect::Connection {
    int descriptor = -1;
    std::string request;
    bool answered = false; // the page went; only draining until the close
    std::chrono::steady_clock::time_point deadline;
};

LoopbackRedirect::LoopbackRedirect(std::optional<std::string> state, Limits limits)
    : state_(std::move(state)), limits_(limits) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        throwSystemError("loopback socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose a free port at bind; start() asks for the number later.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int ends[2];
    // Both pipe ends are non-blocking: serve() reads until the pipe is empty and would otherwise
    // hang on the last read.
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Closing may overwrite errno, so it is saved first. The destructor does not run when a
        // constructor throws, so the socket has to be closed here.
        const int error = errno;
        closeDescriptor(listener_);
        throw std::system_error(error, std::generic_category(), "loopback listener");
    }
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
}

LoopbackRedirect::~LoopbackRedirect() {
    // The thread must have ended before the descriptors are closed, as it polls them and may close
    // `listener_` itself. Without a successful start there is no thread to join.
    if (thread_.joinable()) {
        wake(wakeExit);
        thread_.join();
    }
    closeDescriptor(listener_);
    closeDescriptor(wakeRead_);
    closeDescriptor(wakeWrite_);
}

std::string LoopbackRedirect::start() {
    {
        std::lock_guard guard(lock_);
        if (cancelled_) {
            throw OAuthError::cancelled();
        }
        if (started_) {
            throw std::logic_error("a loopback redirect is started once");
        }
        // Set before listening is tried, so a start that failed cannot be repeated on the same
        // object.
        started_ = true;
    }
    if (listen(listener_, 16) != 0) {
        throwSystemError("loopback listen");
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        throwSystemError("loopback port");
    }
    // Launched last, once the port has been read: from here on the serving thread may close
    // `listener_` at any moment. It uses this object until the destructor joins it.
    thread_ = std::thread([this] { serve(); });
    return "http://127.0.0.1:" + std::to_string(ntohs(bound.sin_port)) + "/";
}

// The byte makes poll return at once in the serving thread, which could otherwise sleep until its
// next deadline. An interrupted write is tried again so that the command is not lost.
void LoopbackRedirect::wake(char command) {
    while (write(wakeWrite_, &command, 1) < 0 && errno == EINTR) {
    }
}

void LoopbackRedirect::cancel() {
    {
        std::lock_guard guard(lock_);
        // Kept apart from the result, so that a later start() is refused whatever finish() has
        // recorded.
        cancelled_ = true;
    }
    // Before the start the command waits in the pipe, and the serving thread
    // stops listening as soon as it runs.
    wake(wakeStopListening);
    // finish() takes `lock_` itself, and the mutex is not recursive, so the guard above must be
    // gone by now.
    finish(std::nullopt, OAuthError::cancelled());
}

bool LoopbackRedirect::hasResult() const {
    std::lock_guard guard(lock_);
    return answer_ || failure_;
}

// Callers pass exactly one of the two values. The first call wins and later ones change nothing,
// so a cancel and a redirect arriving together still leave a single result.
void LoopbackRedirect::finish(std::optional<Parameters> answer, std::optional<OAuthError> failure) {
    {
        std::lock_guard guard(lock_);
        if (answer_ || failure_) {
            return;
        }
        answer_ = std::move(answer);
        failure_ = std::move(failure);
    }
    changed_.notify_all();
}

LoopbackRedirect::Parameters LoopbackRedirect::waitForAnswer(std::chrono::milliseconds timeout,
                                                             std::stop_token stop) {
    const auto deadline = bootClock() + timeout;
    std::unique_lock guard(lock_);
    for (;;) {
        if (answer_) {
            // Returns a copy, so the recorded answer remains for later calls.
            return *answer_;
        }
        if (failure_) {
            throw *failure_;
        }
        if (stop.stop_requested()) {
            // Recorded instead of thrown directly: the next turn of the loop throws it, later
            // calls throw the same, and the serving thread sees that the sign-in is over.
            failure_ = OAuthError::cancelled();
            continue;
        }
        // Checked only after the recorded result, so an answer that is already there is returned
        // even with a timeout of zero. A timeout of 2.5 seconds is waited out in slices of about
        // 1, 1 and 0.5 seconds.
        const auto left = deadline - bootClock();
        if (left <= std::chrono::nanoseconds::zero()) {
            failure_ = OAuthError::timedOut();
            continue;
        }
        // In slices, so that time spent asleep is noticed soon after waking.
        changed_.wait_for(guard, stop,
                          std::min<std::chrono::nanoseconds>(left, std::chrono::seconds(1)),
                          [this] { return answer_ || failure_; });
    }
}

LoopbackRedirect::Parameters LoopbackRedirect::query(std::string_view request) {
    const std::string text = MailText::lossyUtf8(request);
    // Without a line break the whole request counts as the first line.
    const std::string_view line = std::string_view(text).substr(0, text.find("\r\n"));
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Splits at spaces and skips runs of them: "GET /?code=a HTTP/1.1" gives three pieces. The
    // third is not looked at, and a line with only two is enough.
    while (start <= line.size() && pieces.size() < 3) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) {
            pieces.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    // Anything refused here yields no parameters, which reply() treats like any unrelated request.
    if (pieces.size() < 2 || pieces[0] != "GET" || !readsAsTarget(pieces[1])) {
        return {};
    }
    std::string_view target = pieces[1];
    target = target.substr(0, target.find('#'));
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) {
        return {};
    }
    const std::string_view queryText = target.substr(mark + 1);
    Parameters parameters;
    start = 0;
    // "<=" lets the last item through even when it is empty; `start` then becomes size + 1 and
    // ends the loop.
    while (start <= queryText.size()) {
        const std::size_t end = std::min(queryText.find('&', start), queryText.size());
        const std::string_view item = queryText.substr(start, end - start);
        // The item is split at its first "=" and before decoding, so "state=a=b" has the value
        // "a=b", and "%26" or "%3D" inside a value cannot divide it.
        const std::size_t equals = item.find('=');
        std::string name = percentDecoded(item.substr(0, equals));
        std::string value = equals == std::string_view::npos
                                ? std::string()
                                : percentDecoded(item.substr(equals + 1));
        parameters.try_emplace(std::move(name), std::move(value));
        start = end + 1;
    }
    return parameters;
}

LoopbackRedirect::Reply LoopbackRedirect::reply(std::string_view request,
                                                const std::optional<std::string>& state,
                                                bool ended) {
    Reply reply;
    reply.parameters = query(request);
    // A request with a state is the provider's redirect too when the state
    // is known: without a code it ends the sign-in at once, not at the time-out.
    const bool answering = reply.parameters.contains("code") ||
                           reply.parameters.contains("error") ||
                           (state && reply.parameters.contains("state"));
    // Tested before everything else: once a result is recorded, even a correct redirect only gets
    // the closing page.
    if (ended) {
        reply.kind = Reply::Kind::ended;
        reply.response = pageResponse(
            "410 Gone", L("This sign-in is over. You can close this tab and go back to Rizozazez "
                          "Zudur.",
                          {}, "Page shown in the browser when a sign-in was already finished"));
    } else if (answering && state) {
        const auto given = reply.parameters.find("state");
        // A missing state counts as a mismatch. With the state "abc" known, "/?code=1&state=abd"
        // and "/?code=1" both fail, while "/?error=denied&state=abc" is accepted; whoever takes
        // the parameters must therefore look for "error" as well as "code".
        const bool matches = given != reply.parameters.end() && sameState(given->second, *state);
        reply.kind = matches ? Reply::Kind::accepted : Reply::Kind::mismatched;
    } else if (answering) {
        // With no state to compare, a code or an error is enough.
        reply.kind = Reply::Kind::accepted;
    }
    switch (reply.kind) {
    case Reply::Kind::accepted:
        reply.response = pageResponse(
            "200 OK", L("Rizozazez Zudur has your sign-in. You can close this tab and go back to "
                        "Rizozazez Zudur.",
                        {}, "Page shown in the browser at the end of a sign-in"));
        break;
    case Reply::Kind::mismatched:
        reply.response = pageResponse("400 Bad Request", OAuthError::stateMismatch().description());
        break;
    case Reply::Kind::waiting:
        reply.response = pageResponse(
            "404 Not Found", L("Rizozazez Zudur is waiting for your sign-in.", {},
                               "Page shown in the browser for any other address during a sign-in"));
        break;
    case Reply::Kind::ended:
        break;
    }
    return reply;
}

void LoopbackRedirect::answer(Connection& connection) {
    // hasResult() and finish() each take `lock_`, so this must be called without holding it.
    Reply made = reply(connection.request, state_, hasResult());
    sendAll(connection.descriptor, made.response);
    // The result is recorded once the page is on its way, as the browser's
    // answer is then complete whatever becomes of the connection.
    if (made.kind == Reply::Kind::accepted) {
        finish(std::move(made.parameters), std::nullopt);
    } else if (made.kind == Reply::Kind::mismatched) {
        finish(std::nullopt, OAuthError::stateMismatch());
    }
    // Ends only the sending side: the browser sees the end of the page, while serve() can still
    // read and discard what it sends.
    shutdown(connection.descriptor, SHUT_WR);
    connection.answered = true;
    connection.request.clear();
    connection.request.shrink_to_fit();
    connection.deadline = std::chrono::steady_clock::now() + lingerTime;
}

// Each turn builds the poll list anew: the wake pipe, the listener while it is open, then the
// connections in their own order. It then handles commands, existing connections and new ones, in
// that order.
void LoopbackRedirect::serve() {
    std::vector<Connection> connections;
    bool listening = true;
    for (;;) {
        std::vector<pollfd> watched;
        watched.push_back({wakeRead_, POLLIN, 0});
        if (listening) {
            watched.push_back({listener_, POLLIN, 0});
        }
        // Position of the first connection in the list. While listening it is 2, so watched[3]
        // belongs to connections[1].
        const std::size_t first = watched.size();
        auto now = std::chrono::steady_clock::now();
        auto soonest = now + std::chrono::hours(1);
        for (const Connection& connection : connections) {
            watched.push_back({connection.descriptor, POLLIN, 0});
            soonest = std::min(soonest, connection.deadline);
        }
        // Rounded up, because 0.4 ms cut down to 0 would make the loop spin until the deadline.
        // The one-hour cap keeps the value well within an int.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(soonest - now).count();
        // A deadline already past would give a negative wait, which poll takes as waiting without
        // end, so it is raised to 0.
        const int ready =
            poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(0, wait)));
        // After an interruption no events are set, so this turn only checks deadlines. Any other
        // failure ends the service.
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (watched[0].revents & POLLIN) {
            char commands[16];
            bool exit = false;
            ssize_t count = 0;
            while ((count = read(wakeRead_, commands, sizeof commands)) > 0) {
                for (ssize_t i = 0; i < count; ++i) {
                    exit = exit || commands[i] == wakeExit;
                    if (commands[i] == wakeStopListening && listening) {
                        // The listener's entry stays in `watched` for this turn, so the positions
                        // counted from `first` remain right; the accept step below checks
                        // `listening` again.
                        listening = false;
                        closeDescriptor(listener_);
                    }
                }
            }
            if (exit) {
                break;
            }
        }
        now = std::chrono::steady_clock::now();
        // Finished connections are only marked here and removed after the loop, and new ones are
        // added later still: changing the vector now would shift the pairing with `watched`.
        for (std::size_t i = first; i < watched.size(); ++i) {
            Connection& connection = connections[i - first];
            const short events = watched[i].revents;
            if (events == 0) {
                if (now >= connection.deadline) {
                    closeDescriptor(connection.descriptor);
                }
                continue;
            }
            char chunk[chunkSize];
            // Never 0 for an unanswered connection, since one that reaches the limit is answered
            // in the same turn. A room of 0 would make recv return 0, which looks like a close.
            // After 60000 bytes, 5536 are left.
            const std::size_t room =
                connection.answered ? chunkSize
                                    : std::min(chunkSize, requestLimit - connection.request.size());
            const ssize_t count = recv(connection.descriptor, chunk, room, 0);
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                continue;
            }
            // What still arrives after the page is thrown away, and it does not extend the
            // deadline.
            if (connection.answered) {
                if (count <= 0) {
                    closeDescriptor(connection.descriptor);
                }
                continue;
            }
            if (count > 0) {
                connection.request.append(chunk, static_cast<std::size_t>(count));
                connection.deadline = now + limits_.idle;
            }
            // Searches everything collected so far, as the blank line may be split between two
            // chunks.
            const bool complete = connection.request.find("\r\n\r\n") != std::string::npos ||
                                  connection.request.size() >= requestLimit;
            if (count <= 0 && connection.request.empty()) {
                // Closed or failed before sending anything: a spare connection.
                closeDescriptor(connection.descriptor);
            } else if (complete || count <= 0) {
                // A request that was cut off or reached the limit is answered too, from what has
                // arrived.
                answer(connection);
            }
        }
        // Done before accepting, so that places just freed count for new connections.
        std::erase_if(connections, [](const Connection& c) { return c.descriptor < 0; });
        if (listening && (watched[1].revents & POLLIN)) {
            // Takes all waiting connections; the listener is non-blocking, so accept4 fails once
            // none is left.
            for (;;) {
                sockaddr_in peer{};
                socklen_t length = sizeof peer;
                const int accepted = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length,
                                             SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (accepted < 0) {
                    break;
                }
                const bool local =
                    peer.sin_family == AF_INET && (ntohl(peer.sin_addr.s_addr) >> 24) == 127;
                if (!local || connections.size() >= limits_.connections) {
                    close(accepted);
                    continue;
                }
                connections.push_back(
                    {accepted, {}, false, std::chrono::steady_clock::now() + limits_.idle});
            }
        }
    }
    // Reached on the exit command and after a poll failure; `listener_`, if still open, is left to
    // the destructor.
    for (Connection& connection : connections) {
        closeDescriptor(connection.descriptor);
    }
}

} // namespace rz
