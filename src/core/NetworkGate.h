#pragma once

#include "core/HttpRequest.h"
#include "core/Instant.h"
#include "core/NetworkDestination.h"
#include "core/NetworkPolicy.h"
#include "core/NetworkRefused.h"
#include "core/TcpConnection.h"
#include "core/TlsConnection.h"
#include "core/TransportSettings.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rz {

class NetworkGate;

// Proof that the gate let one destination through. Only the gate makes
// permits, and only a permit opens a connection. It refers to its gate, which
// must outlive it.
class NetworkPermit {
public:
    const NetworkDestination& destination() const { return destination_; }
    NetworkGate& gate() const { return *gate_; }

    // The destination's port, or 993 (IMAP over TLS) when it has none or one
    // outside 1 to 65535.
    std::uint16_t tlsPort() const;
    // The destination's port, or 143 (plain IMAP, for STARTTLS) likewise.
    std::uint16_t plainPort() const;

    // A TLS connection to the permitted host on `tlsPort()`.
    TlsConnection connection(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // A plain connection to the permitted host on `plainPort()`, to be upgraded
    // by the caller after STARTTLS.
    TcpConnection stream(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    friend class NetworkGate;
    NetworkPermit(NetworkDestination destination, NetworkGate& gate)
        : destination_(std::move(destination)), gate_(&gate) {}

    NetworkDestination destination_;
    NetworkGate* gate_;
};

// The one place every outbound contact asks first. It holds the policy in
// force, decides each attempt by the policy's refusal rule, and keeps the
// newest 500 decisions and the time of the last permitted contact per
// purpose, in memory only. It logs nothing itself. Any thread may call it.
class NetworkGate {
public:
    struct Attempt {
        NetworkDestination destination;
        std::optional<NetworkRefused::Reason> refused; // absent when permitted
        Instant at;

        bool operator==(const Attempt&) const = default;
    };

    // Stands in for the gate's own HTTP client, redirects included; callable
    // from any thread. Its errors reach the caller unchanged.
    using HttpOverride = std::function<HttpReply(const HttpRequest&)>;

    static constexpr std::size_t attemptLogCapacity = 500;
    static constexpr int redirectLimit = 10;

    // The process-wide gate: an empty policy (every purpose on) until the
    // application feeds its settings through `update`.
    static NetworkGate& shared();

    explicit NetworkGate(NetworkPolicy policy = {}, HttpOverride http = {},
                         TransportSettings transport = {});
    NetworkGate(const NetworkGate&) = delete;
    NetworkGate& operator=(const NetworkGate&) = delete;

    NetworkPolicy policy() const;
    void setPolicy(NetworkPolicy policy);
    // Runs `change` on the policy in force with the lock held; it must not call the gate.
    void update(const std::function<void(NetworkPolicy&)>& change);

    // Oldest first.
    std::vector<Attempt> attempts() const;
    // Empties the attempt log; the last-contact times stay.
    void clearAttempts();
    std::optional<Instant> lastContact(NetworkPurpose purpose) const;

    // Decides one contact at `now` and logs the decision. Throws NetworkRefused
    // and nothing else.
    NetworkPermit check(const NetworkDestination& destination, Instant now);

    // Sends the request if the gate permits its URL and returns the reply,
    // whatever its status. Each redirect is checked like a new contact before
    // it is followed (attempts logged at `now`); one that is refused throws its
    // NetworkRefused. At most 10 redirects are followed, never from https to
    // http (NetworkError). Throws NetworkRefused, NetworkError, or the
    // override's errors.
    HttpReply data(const HttpRequest& request, NetworkPurpose purpose,
                   std::optional<std::string> lookupDomain, bool userInitiated, Instant now);

    const TransportSettings& transport() const { return transport_; }

private:
    mutable std::mutex lock_;
    NetworkPolicy current_;
    std::deque<Attempt> log_;
    std::map<NetworkPurpose, Instant> last_;
    const HttpOverride http_;
    const TransportSettings transport_;
};

} // namespace rz
