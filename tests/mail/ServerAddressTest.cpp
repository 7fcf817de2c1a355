/*
 * Covers how a server address picks its security, which providers it knows, and the way from an
 * address to a connection. An address describes its destination, the network gate checks that, and
 * the gate's result is what transport() takes to build a STARTTLS or a TLS transport. No test
 * opens a connection.
 */
#include "mail/ServerAddress.h"

#include "core/NetworkGate.h"
#include "mail/IMAPError.h"
#include "mail/StartTLSTransport.h"
#include "mail/TLSTransport.h"

#include <gtest/gtest.h>

namespace rz {
namespace server_address_test {

using Security = ServerAddress::Security;

TEST(ServerAddress, security_follows_the_port_unless_given) {
    // Only port 143 leads to STARTTLS by default; other ports, such as 1143, get TLS from the
    // start. A security passed in wins over the port.
    EXPECT_EQ(ServerAddress("imap.example.com", 143).security, Security::startTLS);
    EXPECT_EQ(ServerAddress("imap.example.com", 993).security, Security::tls);
    EXPECT_EQ(ServerAddress("imap.example.com", 1143).security, Security::tls);
    EXPECT_EQ(ServerAddress("imap.example.com", 143, Security::tls).security, Security::tls);
    EXPECT_EQ(ServerAddress("imap.example.com", 993, Security::startTLS).security,
              Security::startTLS);
    EXPECT_EQ(fromRaw<Security>("starttls"), Security::startTLS);
    EXPECT_EQ(fromRaw<Security>("tls"), Security::tls);
    EXPECT_FALSE(fromRaw<Security>("STARTTLS"));
    EXPECT_EQ(toRaw(Security::startTLS), "starttls");
}

TEST(ServerAddress, knows_the_providers_by_id_in_any_case) {
    // Two empty results would be equal as well; the loop below rules that out by requiring an
    // address for "gmail".
    EXPECT_EQ(ServerAddress::provider("Gmail"), ServerAddress::provider("gmail"));
    for (const char* id : {"gmail", "icloud", "fastmail", "outlook"}) {
        const auto address = ServerAddress::provider(id);
        ASSERT_TRUE(address) << id;
        EXPECT_EQ(address->port, 993);
        EXPECT_EQ(address->security, Security::tls);
    }
    EXPECT_FALSE(ServerAddress::provider(""));
    EXPECT_FALSE(ServerAddress::provider("yahoo"));
}

TEST(ServerAddress, names_the_mail_server_destination_and_builds_its_transport) {
    const ServerAddress address("IMAP.Example.com", 143);
    const NetworkDestination destination =
        address.destination("0190f0a0-0000-7000-8000-000000000001");
    EXPECT_EQ(destination.purpose, NetworkPurpose::mailServer);
    // The destination carries the host in lower case, though the address was built with capitals.
    EXPECT_EQ(destination.host, "imap.example.com");
    EXPECT_EQ(destination.port, 143);
    EXPECT_EQ(destination.source, "0190f0a0-0000-7000-8000-000000000001");
    EXPECT_FALSE(destination.lookupDomain);
    EXPECT_FALSE(destination.userInitiated);

    NetworkGate gate;
    const Instant now{std::chrono::seconds(1'750'000'000)};
    const auto plain = address.transport(gate.check(address.destination(std::nullopt), now));
    EXPECT_NE(dynamic_cast<StartTLSTransport*>(plain.get()), nullptr);
    const ServerAddress secure("imap.example.com", 993);
    const auto tls = secure.transport(gate.check(secure.destination(std::nullopt), now));
    // Stops the test on a null pointer, because the transport is used next.
    ASSERT_NE(dynamic_cast<TLSTransport*>(tls.get()), nullptr);
    try {
        // This transport is TLS from its first byte, so a request to upgrade it is an error and
        // must throw. FAIL is reached only if it doesn't.
        tls->startTLS();
        FAIL();
    } catch (const IMAPError& error) {
        EXPECT_EQ(error.description(),
                  "QX-IMAP-0110: the secure connection to the mail server failed (STARTTLS).");
    }
}

} // namespace server_address_test
} // namespace rz
