#pragma once

#include "core/Error.h"
#include "core/Instant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// The small part of ASN.1's Distinguished Encoding Rules that certificates,
// signatures and timestamps need: one-byte identifiers, definite lengths of
// at most four length bytes. Readers walk parsed elements by position and
// tag; writers concatenate complete encodings. Everything here is a pure
// function of its arguments.
namespace DER {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Why bytes do not read as DER. Carries no user text: the readers built on
// it turn it into failures of their own.
class ParseError : public Error {
public:
    enum class Case {
        truncated, // fewer than two bytes, or content running past the end
        badLength, // indefinite length, more than four length bytes, or length bytes missing
        tooLong,   // an element from outside longer than its reader accepts
        tooDeep,   // elements from outside nested deeper than their reader accepts
    };

    explicit ParseError(Case errorCase);

    Case errorCase() const { return case_; }
    bool operator==(const ParseError& other) const { return case_ == other.case_; }
    std::string errorDomain() const override { return "Sign.DER.ParseError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }

private:
    Case case_;
};

// One parsed element. `content` and `encoded` are copies: a node never
// refers back to the buffer it came from.
struct Node {
    // The identifier byte as it stood: class, constructed flag (0x20), number.
    std::uint8_t tag = 0;
    // The value bytes only.
    Bytes content;
    // Identifier, length bytes and content, exactly as they stood.
    Bytes encoded;

    bool isConstructed() const { return (tag & 0x20) != 0; }
    // The elements of `content`; empty when it does not read as DER.
    std::vector<Node> children() const;
    // The child at `index`; absent when out of range or when the content
    // does not read.
    std::optional<Node> child(std::int64_t index) const;
    // The dotted text of an OBJECT IDENTIFIER; absent for another tag or an
    // empty content. An unfinished last arc is left out.
    std::optional<std::string> oid() const;
    // The content as UTF-8 text, whatever the tag; absent when not UTF-8.
    std::optional<std::string> string() const;
    // An INTEGER of at most 8 content bytes, read big-endian without sign
    // extension; absent for another tag or a longer content.
    std::optional<std::int64_t> integer() const;

    bool operator==(const Node&) const = default;
};

// The element starting at `at` and the position just after it. Throws
// ParseError (truncated, badLength).
std::pair<Node, std::int64_t> parseOne(ByteView data, std::int64_t at);
// The element at the first byte; what follows it is ignored.
Node parse(ByteView data);
// The elements that follow one another from the first byte to the last; an
// empty input gives none. The first failing element fails the whole call.
std::vector<Node> parseAll(ByteView data);

// How much DER from outside a reader accepts: the first element's complete
// encoding at most `maximumBytes` long, and constructed elements nested at
// most `maximumDepth` deep (the outermost element is depth 1).
struct Limits {
    std::size_t maximumBytes = 0;
    int maximumDepth = 0;
};

// One certificate as read from a signature, a timestamp or a file.
inline constexpr Limits certificateLimits{64 * 1024, 24};
// A signature's or a timestamp token's signed data, certificates included.
inline constexpr Limits signatureLimits{4 * 1024 * 1024, 40};

// Checks the element at the first byte against `limits` without copying it:
// throws ParseError::tooLong or tooDeep, or the element's own parse failure.
// Constructed content that does not read as DER counts as one leaf, as it does
// for `children`.
void checkLimits(ByteView data, Limits limits);

// Writers: each returns one complete element (or, for `length`, only the
// length bytes).
Bytes tlv(std::uint8_t tag, ByteView content);
Bytes length(std::int64_t count);
Bytes sequence(const std::vector<Bytes>& elements);
// SET OF: the elements sorted by their encodings, bytes compared unsigned,
// a prefix first; a stable sort.
Bytes set(std::vector<Bytes> elements);
Bytes oid(std::string_view dotted);
// AlgorithmIdentifier: the OID, followed by NULL when `nullParams`.
Bytes algorithm(std::string_view dotted, bool nullParams);
Bytes null();
Bytes boolean(bool flag);
// A value that is not negative, in its minimal form.
Bytes integer(std::int64_t value);
// A big-endian magnitude (a serial number, a nonce), made minimal and positive.
Bytes integer(ByteView magnitude);
Bytes octetString(ByteView bytes);
Bytes bitString(ByteView bytes, std::uint8_t unusedBits);
Bytes printable(std::string_view text);
Bytes utf8(std::string_view text);
Bytes ia5(std::string_view text);
// UTCTime before 2050, GeneralizedTime from 2050 on, to the second, in UTC.
Bytes time(Instant instant);
// [number], explicit (constructed) or implicit (primitive), over `content`.
Bytes context(std::uint8_t number, ByteView content, bool constructed);
// The same encoding with its identifier byte replaced.
Bytes retag(ByteView encoding, std::uint8_t tag);

// Bytes of a text, and the concatenation of encodings.
Bytes bytes(std::string_view text);
Bytes joined(const std::vector<Bytes>& parts);

} // namespace DER
} // namespace rz
