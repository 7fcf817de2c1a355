#pragma once

#include "core/NetworkGate.h"
#include "core/TcpConnection.h"
#include "core/TlsConnection.h"
#include "mail/IMAPTransport.h"
#include "mail/ServerAddress.h"

#include <chrono>
#include <optional>
#include <vector>

namespace rz {

// An IMAP connection that starts as plain TCP (port 143 as a rule) and is
// upgraded in place to TLS after the session has sent STARTTLS. The upgrade
// verifies the certificate and host name like any TLS connection. Once the
// upgrade was asked for, every failure of the stream counts as a TLS failure.
class StartTLSTransport : public IMAPTransport {
public:
    static constexpr std::chrono::seconds connectTimeout{20};
    static constexpr std::chrono::seconds writeTimeout{60};

    StartTLSTransport(ServerAddress address, NetworkPermit permit);

    void open() override;
    void send(std::string_view bytes) override;
    std::optional<std::string> receive(std::chrono::milliseconds wait) override;
    void close() noexcept override;

    const ServerAddress& address() const { return address_; }
    void startTLS() override;

private:
    ServerAddress address_;
    NetworkPermit permit_;
    std::optional<TcpConnection> plain_;
    std::optional<TlsConnection> secure_;
    bool upgraded_ = false;
    std::vector<char> chunk_;
};

} // namespace rz
