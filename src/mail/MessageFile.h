#pragma once

#include "core/Instant.h"
#include "mail/Address.h"
#include "mail/MIMEPart.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// One e-mail message stored as bytes (RFC 5322 with MIME): a ".eml" file
// dropped by the user, found in a watched folder or taken out of a ZIP. Its
// leaf parts are numbered like the body sections of a fetched message, so that
// stored and fetched messages read alike.
//
// Reading is a pure function of the bytes and never fails: damaged input gives
// absent fields or fewer parts. Message files come from outside, so the work is
// bounded: header sections are read up to maximumHeaderBytes and
// maximumHeaderFields, multiparts are expanded to maximumDepth, a multipart
// body yields at most maximumDelimiters delimiter lines, and a message at most
// maximumParts parts.
struct MessageFile {
    static constexpr std::size_t maximumParts = 500;
    static constexpr std::size_t maximumDepth = 12;
    static constexpr std::size_t maximumDelimiters = 501;
    static constexpr std::size_t maximumHeaderFields = 1000;
    static constexpr std::size_t maximumHeaderBytes = std::size_t{1} << 20;

    struct Part {
        MIMEPart info;
        // The body exactly as stored, still in its Content-Transfer-Encoding.
        std::vector<std::uint8_t> raw;

        // The body with its transfer encoding undone (TransferDecoding::decode).
        // Throws TransferDecodingError for base64 that does not decode and for a
        // body too large to decode.
        std::vector<std::uint8_t> decoded() const;

        bool operator==(const Part&) const = default;
    };

    // A header field: its name lower-case, its value trimmed and unfolded.
    using Field = std::pair<std::string, std::string>;

    // A structured field value: its main value (case kept) and its parameters by
    // lower-case name (values not decoded).
    struct Value {
        std::string value;
        std::map<std::string, std::string> parameters;

        bool operator==(const Value&) const = default;
    };

    // Where an entity's header ends and its body begins, as views of its bytes.
    struct Sections {
        std::span<const std::uint8_t> header;
        std::span<const std::uint8_t> body;
    };

    // The header section as stored, up to and including the line feed that ends
    // its last line.
    std::vector<std::uint8_t> header;
    std::optional<Address> from;
    std::vector<Address> to;
    std::optional<std::string> subject;
    std::optional<Instant> date;
    // Trimmed; angle brackets stay.
    std::optional<std::string> messageID;
    std::vector<Part> parts;

    bool operator==(const MessageFile&) const = default;

    // The message, or absent when its header has none of "from", "subject",
    // "date" and "message-id".
    static std::optional<MessageFile> parse(std::span<const std::uint8_t> bytes);

    static Sections split(std::span<const std::uint8_t> bytes);
    static std::vector<Field> headerFields(std::span<const std::uint8_t> header);
    static Value headerValue(std::string_view value);
    static std::vector<Address> addresses(std::string_view value);
    // A Date field read as an instant (RFC 5322 forms, with or without weekday
    // and seconds); absent when it does not read.
    static std::optional<Instant> parseDate(std::string_view value);
    static std::vector<std::span<const std::uint8_t>> children(std::span<const std::uint8_t> body,
                                                               std::string_view boundary);
};

} // namespace rz
