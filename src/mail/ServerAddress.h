#pragma once

#include "core/NetworkDestination.h"
#include "core/RawValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

class IMAPTransport;
class NetworkPermit;

// Where and how to reach an IMAP server. It names the destination the network
// gate must allow, and builds the transport once the gate has granted a permit.
// The server's certificate is always verified, for the host name too, a server
// on this computer included; a test trusts its own authority through the
// gate's transport settings.
struct ServerAddress {
    enum class Security {
        tls,      // "tls": TLS from the first byte
        startTLS, // "starttls": plain TCP, upgraded by the STARTTLS command
    };

    std::string host;
    std::uint16_t port = 993;
    Security security = Security::tls;

    // Without a security, port 143 means STARTTLS and every other port TLS.
    ServerAddress(std::string host, std::uint16_t port,
                  std::optional<Security> security = std::nullopt);

    // The built-in address of a mail provider by its id ("gmail", "icloud",
    // "fastmail", "outlook", in any case); absent for any other id.
    static std::optional<ServerAddress> provider(std::string_view id);

    // The mail-server destination of this address on behalf of `source`.
    NetworkDestination destination(std::optional<std::string> source) const;

    // A transport to this address under the gate's permit: STARTTLS for
    // `startTLS`, TLS otherwise. Opens nothing yet.
    std::unique_ptr<IMAPTransport> transport(const NetworkPermit& permit) const;

    bool operator==(const ServerAddress&) const = default;
};

std::string_view toRaw(ServerAddress::Security security);

template <>
std::optional<ServerAddress::Security> fromRaw<ServerAddress::Security>(std::string_view raw);

template <>
std::span<const ServerAddress::Security> allCases<ServerAddress::Security>();

} // namespace rz
