/*
 * Settles how a mail server is reached: it fills in a missing security from the port, looks up
 * built-in providers, names the destination for the network gate and picks the transport class
 * that matches the security.
 */
#include "mail/ServerAddress.h"

#include "core/NetworkGate.h"
#include "mail/MailText.h"
#include "mail/StartTLSTransport.h"
#include "mail/TLSTransport.h"

namespace rz {
namespace {

constexpr auto securities = rawTextCases<ServerAddress::Security>({
    {ServerAddress::Security::tls, "tls"},
    {ServerAddress::Security::startTLS, "starttls"},
});

struct ProviderServer {
    std::string_view id;
    std::string_view host;
};

// The ids must be lower case, because provider() lowers the id it is given before an exact
// comparison.
constexpr ProviderServer providerServers[] = {
    {"gmail", "imap.gmail.com"},
    {"icloud", "imap.mail.me.com"},
    {"fastmail", "imap.fastmail.com"},
    {"outlook", "outlook.office365.com"},
};

} // namespace

RZ_RAW_TEXT_CASES(ServerAddress::Security, securities);

// A given security always wins, even TLS on port 143. Without one, 143 gives startTLS and, for
// example, 1143 gives tls.
ServerAddress::ServerAddress(std::string host_, std::uint16_t port_,
                             std::optional<Security> security_)
    : host(std::move(host_)), port(port_),
      security(security_.value_or(port_ == 143 ? Security::startTLS : Security::tls)) {}

std::optional<ServerAddress> ServerAddress::provider(std::string_view id) {
    const std::string lowered = MailText::lower(id);
    for (const ProviderServer& server : providerServers) {
        if (server.id == lowered) {
            return ServerAddress(std::string(server.host), 993, Security::tls);
        }
    }
    return std::nullopt;
}

NetworkDestination ServerAddress::destination(std::optional<std::string> source) const {
    return NetworkDestination(NetworkPurpose::mailServer, host, port, std::move(source),
                              std::nullopt, false);
}

// The transport receives its own copies of the address and the permit, so it may outlive both.
// Connecting waits for its open().
std::unique_ptr<IMAPTransport> ServerAddress::transport(const NetworkPermit& permit) const {
    if (security == Security::startTLS) {
        return std::make_unique<StartTLSTransport>(*this, permit);
    }
    return std::make_unique<TLSTransport>(*this, permit);
}

} // namespace rz
