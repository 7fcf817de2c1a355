/*
 * Decides outbound contacts under a policy, records the decisions, and runs HTTP requests,
 * deciding again before each redirect it follows. A contact starts in check(), which either throws
 * or returns a permit; the permit then opens the connection or is handed to the HTTP client. One
 * mutex guards the policy, the attempt log and the last-contact times, while the override and the
 * transport settings are const and read without it. The mutex is not held during network work, so
 * a slow server does not hold up other decisions.
 */
#include "core/NetworkGate.h"

#include "core/HttpClient.h"
#include "core/NetworkError.h"
#include "core/UrlParts.h"


namespace rz {
namespace {

constexpr std::uint16_t imapsPort = 993;
constexpr std::uint16_t imapPort = 143;

// The range is tested on the 64-bit value before narrowing: 70000 cast directly would become port
// 4464, but here it yields the fallback, as do 0 and an absent port.
std::uint16_t portOr(const std::optional<std::int64_t>& port, std::uint16_t fallback) {
    if (port && *port >= 1 && *port <= 65535) {
        return static_cast<std::uint16_t>(*port);
    }
    return fallback;
}

bool isFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Scheme, lower-case host and effective port: two URLs of one origin may share credentials.
struct Origin {
    std::string scheme;
    std::string host;
    std::int64_t port = 0;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(std::string_view url) {
    const std::optional<UrlParts> parts = parseUrl(url);
    if (!parts) {
        return std::nullopt;
    }
    // Filling in the default makes an https URL without a port and the same URL with port 443 one
    // origin.
    const std::int64_t defaultPort = parts->scheme == "http" ? 80 : 443;
    return Origin{parts->scheme, lowercasedHost(parts->host), parts->port.value_or(defaultPort)};
}

// The request to send for a followed redirect, as browsers and URL-loading
// clients form it: 303, and 301 or 302 after a POST, become a GET without
// body; 307 and 308 repeat the request. Credentials do not go to another origin.
HttpRequest redirected(const HttpRequest& previous, long status, const std::string& target) {
    HttpRequest next = previous;
    next.url = target;
    // A POST answered with 302 becomes a GET, but a PUT answered with 301 or 302 keeps its method
    // and body, and HEAD stays HEAD on 303.
    const bool becomesGet = (status == 303 && previous.method != "HEAD") ||
                            ((status == 301 || status == 302) && previous.method == "POST");
    if (becomesGet) {
        next.method = "GET";
        next.body.clear();
        // These headers describe the body that was just dropped.
        std::erase_if(next.headers, [](const auto& header) {
            return sameHeaderName(header.first, "Content-Type") ||
                   sameHeaderName(header.first, "Content-Length");
        });
    }
    // Each hop starts from the previous request, so credentials dropped here stay dropped even if
    // a later redirect returns to the first origin.
    if (originOf(previous.url.value_or("")) != originOf(target)) {
        std::erase_if(next.headers, [](const auto& header) {
            return sameHeaderName(header.first, "Authorization") ||
                   sameHeaderName(header.first, "Cookie") ||
                   sameHeaderName(header.first, "Proxy-Authorization");
        });
    }
    return next;
}

// Refuses the step down from an encrypted to a plain connection.
void requireSecureStep(const std::string& from, const std::string& to) {
    const std::optional<UrlParts> source = parseUrl(from);
    const std::optional<UrlParts> target = parseUrl(to);
    // A target that cannot be parsed counts as not https and is refused too; from plain http every
    // step passes.
    if (source && source->scheme == "https" && (!target || target->scheme != "https")) {
        throw NetworkError(NetworkError::Case::insecureRedirect, to);
    }
}

} // namespace

std::uint16_t NetworkPermit::tlsPort() const {
    return portOr(destination_.port, imapsPort);
}

std::uint16_t NetworkPermit::plainPort() const {
    return portOr(destination_.port, imapPort);
}

TlsConnection NetworkPermit::connection(std::chrono::milliseconds timeout) const {
    TlsConnection connection(
        TcpConnection::open(destination_.host, tlsPort(), gate_->transport(), timeout));
    connection.handshake();
    return connection;
}

TcpConnection NetworkPermit::stream(std::chrono::milliseconds timeout) const {
    return TcpConnection::open(destination_.host, plainPort(), gate_->transport(), timeout);
}

NetworkGate& NetworkGate::shared() {
    static NetworkGate gate;
    return gate;
}

NetworkGate::NetworkGate(NetworkPolicy policy, HttpOverride http, TransportSettings transport)
    : current_(std::move(policy)), http_(std::move(http)), transport_(std::move(transport)) {}

NetworkPolicy NetworkGate::policy() const {
    std::lock_guard guard(lock_);
    return current_;
}

void NetworkGate::setPolicy(NetworkPolicy policy) {
    std::lock_guard guard(lock_);
    current_ = std::move(policy);
}

// Reading and changing under one lock keeps another thread's change from being lost, as it could
// be between policy() and setPolicy(). If `change` throws, what it has already altered stays.
void NetworkGate::update(const std::function<void(NetworkPolicy&)>& change) {
    std::lock_guard guard(lock_);
    change(current_);
}

std::vector<NetworkGate::Attempt> NetworkGate::attempts() const {
    std::lock_guard guard(lock_);
    return {log_.begin(), log_.end()};
}

void NetworkGate::clearAttempts() {
    std::lock_guard guard(lock_);
    log_.clear();
}

std::optional<Instant> NetworkGate::lastContact(NetworkPurpose purpose) const {
    std::lock_guard guard(lock_);
    if (auto found = last_.find(purpose); found != last_.end()) {
        return found->second;
    }
    return std::nullopt;
}

NetworkPermit NetworkGate::check(const NetworkDestination& destination, Instant now) {
    std::optional<NetworkRefused::Reason> reason;
    {
        // Decision, log entry and contact time share one lock, so the log keeps the order of the
        // decisions and no policy change falls in between.
        std::lock_guard guard(lock_);
        reason = current_.refusal(destination);
        log_.push_back(Attempt{destination, reason, now});
        while (log_.size() > attemptLogCapacity) {
            log_.pop_front();
        }
        // Records the moment of permission; the connection itself may still fail afterwards.
        if (!reason) {
            last_.insert_or_assign(destination.purpose, now);
        }
    }
    if (reason) {
        throw NetworkRefused(destination, *reason);
    }
    return NetworkPermit(destination, *this);
}

HttpReply NetworkGate::data(const HttpRequest& request, NetworkPurpose purpose,
                            std::optional<std::string> lookupDomain, bool userInitiated,
                            Instant now) {
    if (!request.url || request.url->empty()) {
        // Not a contact anyone could make, so not a decision for the log.
        throw NetworkRefused(NetworkDestination(purpose, ""), NetworkRefused::Reason::notListed);
    }
    const std::optional<std::string_view> domain =
        lookupDomain ? std::optional<std::string_view>(*lookupDomain) : std::nullopt;
    NetworkPermit permit =
        check(NetworkDestination::fromUrl(purpose, *request.url, domain, userInitiated), now);
    // The check above applies to an override as well; redirects are then its own affair and leave
    // no entries in this log.
    if (http_) {
        return http_(request);
    }

    HttpRequest current = request;
    for (int followed = 0;; ++followed) {
        HttpClient::Exchange exchange = HttpClient::send(permit, current);
        const long status = exchange.reply.response.statusCode;
        if (!isFollowedRedirect(status) || !exchange.redirectUrl) {
            return std::move(exchange.reply);
        }
        // Ten redirects are followed, with `followed` at 0 to 9; a redirect in the eleventh reply,
        // at 10, throws.
        if (followed == redirectLimit) {
            throw NetworkError(NetworkError::Case::tooManyRedirects, *exchange.redirectUrl);
        }
        // Runs before check(), so a step down to plain http leaves no entry in the attempt log.
        requireSecureStep(*current.url, *exchange.redirectUrl);
        permit = check(
            NetworkDestination::fromUrl(purpose, *exchange.redirectUrl, domain, userInitiated),
            now);
        current = redirected(current, status, *exchange.redirectUrl);
    }
}

} // namespace rz
