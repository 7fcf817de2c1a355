#pragma once

#include "core/Instant.h"
#include "mail/Address.h"
#include "mail/MIMEPart.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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
// maximumHeaderFields, multiparts are expanded to maximumDepth, and a message
// gives at most maximumParts parts. Leaves past those are still described, up
// to maximumPartsLeftOut, the rest only counted, and every bound the message
// went past is named, so that whoever takes it in can say what was left out,
// how much of it, and why.
//
// A message can be hundreds of megabytes: its header and parts are views of
// its bytes, never copies. parse() keeps the bytes with the message; read()
// looks at bytes the caller keeps.
struct MessageFile {
    static constexpr std::size_t maximumParts = 500;
    static constexpr std::size_t maximumPartsLeftOut = 1000;
    static constexpr std::size_t maximumDepth = 12;
    static constexpr std::size_t maximumDelimiters = 501;
    static constexpr std::size_t maximumHeaderFields = 1000;
    static constexpr std::size_t maximumHeaderBytes = std::size_t{1} << 20;

    // A bound of the reader that a message went past: what lies beyond it was
    // not read.
    enum class Limit {
        // More leaves than maximumParts and maximumPartsLeftOut together: the
        // rest are only counted.
        parts,
        // A header section (the message's or a part's) over maximumHeaderBytes:
        // its fields after the bound are not read.
        headerBytes,
        // A header section of more than maximumHeaderFields fields.
        headerFields,
        // A multipart at maximumDepth: its parts are not read.
        depth,
    };

    struct Part {
        MIMEPart info;
        // The body exactly as stored, still in its Content-Transfer-Encoding:
        // a view of the message's bytes.
        std::span<const std::uint8_t> raw;

        // The body with its transfer encoding undone (TransferDecoding::decode).
        // Throws TransferDecodingError for base64 that does not decode and for a
        // body too large to decode.
        std::vector<std::uint8_t> decoded() const;

        bool operator==(const Part& other) const;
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
    std::span<const std::uint8_t> header;
    std::optional<Address> from;
    std::vector<Address> to;
    std::optional<std::string> subject;
    std::optional<Instant> date;
    // Trimmed; angle brackets stay.
    std::optional<std::string> messageID;
    // At most maximumParts, in message order.
    std::vector<Part> parts;
    // The leaves found after the first maximumParts, described but not read:
    // at most maximumPartsLeftOut, in message order.
    std::vector<MIMEPart> partsLeftOut;
    // The leaves past those, only counted: neither read nor described.
    std::size_t partsNotListed = 0;
    // The bounds this message went past, in the order of Limit, each once.
    std::vector<Limit> limitsHit;

    bool operator==(const MessageFile& other) const;

    // The message, or absent when its header has none of "from", "subject",
    // "date" and "message-id". The message keeps the bytes: its copies share
    // them.
    static std::optional<MessageFile> parse(std::vector<std::uint8_t> bytes);
    // The same reading of bytes the caller keeps for as long as the message
    // and its copies are used: nothing is copied.
    static std::optional<MessageFile> read(std::span<const std::uint8_t> bytes);

    static Sections split(std::span<const std::uint8_t> bytes);
    // At most maximumHeaderFields fields from the first maximumHeaderBytes.
    static std::vector<Field> headerFields(std::span<const std::uint8_t> header);
    static Value headerValue(std::string_view value);
    static std::vector<Address> addresses(std::string_view value);
    // A Date field read as an instant (RFC 5322 forms, with or without weekday
    // and seconds); absent when it does not read.
    static std::optional<Instant> parseDate(std::string_view value);
    // The body parts of a multipart body, from at most maximumDelimiters
    // delimiter lines.
    static std::vector<std::span<const std::uint8_t>> children(std::span<const std::uint8_t> body,
                                                               std::string_view boundary);

private:
    // The bytes of a message made by parse(), which its views point into.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

} // namespace rz
