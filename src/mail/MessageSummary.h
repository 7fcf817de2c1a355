#pragma once

#include "core/Instant.h"
#include "mail/Address.h"
#include "mail/MIMEPart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The envelope of a fetched message: five of its ten IMAP fields.
struct Envelope {
    // The Date header as sent, not parsed.
    std::optional<std::string> date;
    // Encoded words decoded.
    std::optional<std::string> subject;
    std::vector<Address> from;
    std::vector<Address> to;
    // As sent, angle brackets included.
    std::optional<std::string> messageID;

    bool operator==(const Envelope&) const = default;
};

// What one FETCH tells about a message, enough to choose which messages and
// parts to take in without downloading whole messages.
struct MessageSummary {
    std::uint32_t uid = 0;
    // As sent ("\Seen"), in the server's order.
    std::vector<std::string> flags;
    // The server's arrival time (INTERNALDATE).
    std::optional<Instant> internalDate;
    // RFC822.SIZE in bytes; 0 when not sent.
    std::int64_t size = 0;
    std::optional<Envelope> envelope;
    // The leaf parts of the body structure, depth first.
    std::vector<MIMEPart> parts;

    bool operator==(const MessageSummary&) const = default;
};

} // namespace rz
