#pragma once

#include "MailPeers.h"
#include "core/Instant.h"
#include "core/NetworkGate.h"
#include "records/SourceRecord.h"

#include <memory>
#include <string>

// What the mailbox peer tests share: a network gate that reaches the test
// server on loopback and trusts the test authority, and a mailbox source
// that signs in to the test Dovecot with its password.
namespace rz::dovecot_source {

inline std::shared_ptr<NetworkGate> gateToTestServer(const mail_peers::TestAuthority& authority) {
    TransportSettings transport;
    transport.addresses[mail_peers::TestAuthority::serverName] = "127.0.0.1";
    transport.extraTrustAnchorsPem = authority.anchorPem();
    return std::make_shared<NetworkGate>(NetworkPolicy{}, NetworkGate::HttpOverride{}, transport);
}

inline SourceRecord dovecotSource(std::string id, std::string entityId, int tlsPort,
                                  Instant createdAt, std::string foldersJson) {
    SourceRecord source = SourceRecord::create(std::move(id), std::move(entityId),
                                               SourceRecord::Kind::imap, "Work", std::nullopt,
                                               std::nullopt, createdAt);
    source.host = mail_peers::TestAuthority::serverName;
    source.port = tlsPort;
    source.tls = "tls";
    source.username = mail_peers::Dovecot::user;
    source.auth = "password";
    source.keychainRef = std::string(mail_peers::Dovecot::user) + "@imap.test#" + source.id;
    source.provider = "generic";
    source.foldersJson = std::move(foldersJson);
    return source;
}

} // namespace rz::dovecot_source
