#pragma once

#include "core/NetworkGate.h"
#include "core/TlsConnection.h"
#include "mail/IMAPTransport.h"
#include "mail/ServerAddress.h"

#include <chrono>
#include <optional>
#include <vector>

namespace rz {

// An IMAP connection in TLS from the first byte (port 993 as a rule): TLS 1.2
// at least, the server's certificate and host name always verified.
class TLSTransport : public IMAPTransport {
public:
    static constexpr std::chrono::seconds connectTimeout{20};
    static constexpr std::chrono::seconds writeTimeout{60};

    TLSTransport(ServerAddress address, NetworkPermit permit);

    void open() override;
    void send(std::string_view bytes) override;
    std::optional<std::string> receive(std::chrono::milliseconds wait) override;
    void close() noexcept override;

    const ServerAddress& address() const { return address_; }

private:
    ServerAddress address_;
    NetworkPermit permit_;
    std::optional<TlsConnection> connection_;
    std::vector<char> chunk_;
};

} // namespace rz
