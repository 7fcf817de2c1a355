/*
 * Reads and writes DER held in memory. Reading rests on one private locator that checks an
 * element's header and bounds without copying; parsing copies the span it finds into a node, and
 * the limit check walks the same kind of spans with no copies. Writing goes from the inside out: a
 * writer finishes its content bytes and hands them to tlv, which puts the identifier and the
 * length in front. Nothing is shared between calls. Parsing does not apply the limits itself, so a
 * caller reading outside data has to run the limit check first.
 */
#include "sign/DER.h"

#include "sign/TimeText.h"

#include <algorithm>
#include <charconv>
#include <unicode/ustring.h>

namespace rz {
namespace {

std::string derDiagnostic(DER::ParseError::Case errorCase) {
    switch (errorCase) {
    case DER::ParseError::Case::truncated:
        return "DER: truncated";
    case DER::ParseError::Case::badLength:
        return "DER: bad length";
    case DER::ParseError::Case::tooLong:
        return "DER: element too long";
    case DER::ParseError::Case::tooDeep:
        return "DER: elements nested too deep";
    }
    // Reached for a value that is none of the named cases. The switch has no default label, so a
    // compiler can still point out a newly added case.
    return "DER";
}

// Where one element lies in its buffer, without copying it.
struct ElementSpan {
    // The positions count from the start of the view given to locateElement, not from any larger
    // buffer around it.
    std::uint8_t tag = 0;
    std::size_t start = 0;        // the identifier byte
    std::size_t contentStart = 0; // after the length bytes
    std::size_t end = 0;          // just past the content
};

// Reads the header at `at` and proves that the whole element lies inside `data`, so callers may
// slice by the result without checking again. For 30 82 01 00 at position 0 the first length byte
// 0x82 announces two more, the length is 256 and the content starts at 4.
ElementSpan locateElement(DER::ByteView data, std::size_t at) {
    using Case = DER::ParseError::Case;
    const std::size_t end = data.size();
    // `at >= end` is tested first because the unsigned `end - at` would wrap around for a position
    // past the end.
    if (at >= end || end - at < 2) {
        throw DER::ParseError(Case::truncated);
    }
    ElementSpan element;
    element.tag = data[at];
    element.start = at;
    const std::uint8_t first = data[at + 1];
    std::size_t contentStart = at + 2;
    std::uint64_t contentLength = first;
    if (first >= 0x80) {
        const std::size_t count = first - 0x80u;
        // A count of 0 is the byte 0x80, the indefinite form that DER forbids. Four bytes at most
        // keep the length below 2^32, so the shifts below cannot overflow.
        if (count == 0 || count > 4 || end - contentStart < count) {
            throw DER::ParseError(Case::badLength);
        }
        contentLength = 0;
        for (std::size_t index = 0; index < count; ++index) {
            contentLength = (contentLength << 8) | data[contentStart + index];
        }
        contentStart += count;
    }
    // Compares with the bytes that remain instead of adding the length to the position, so the sum
    // at the end cannot wrap where size_t is narrow.
    if (contentLength > end - contentStart) {
        throw DER::ParseError(Case::truncated);
    }
    element.contentStart = contentStart;
    element.end = contentStart + static_cast<std::size_t>(contentLength);
    return element;
}

// Whether the bytes are a whole sequence of elements, as `parseAll` reads them.
bool readsAsElements(DER::ByteView data) {
    // Empty input counts as a whole sequence. The loop ends because an element takes at least its
    // two header bytes, so `at` grows on each pass.
    std::size_t at = 0;
    try {
        while (at < data.size()) {
            at = locateElement(data, at).end;
        }
    } catch (const DER::ParseError&) {
        return false;
    }
    return true;
}

// Lexicographic order of two encodings, a prefix first.
bool encodingBefore(const DER::Bytes& left, const DER::Bytes& right) {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Writes an arc in groups of seven bits, the highest first, with the top bit set on all but the
// last. 840 is 6 * 128 + 72 and becomes 86 48.
void appendBase128(DER::Bytes& out, std::uint64_t arc) {
    // Ten groups of seven bits hold 70 bits, enough for any 64-bit arc.
    std::uint8_t groups[10];
    std::size_t count = 0;
    // The body runs once even for arc 0, which has to give one zero byte rather than none.
    do {
        groups[count++] = static_cast<std::uint8_t>(arc & 0x7f);
        arc >>= 7;
    } while (arc != 0);
    while (count > 0) {
        --count;
        out.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0x00)));
    }
}

} // namespace

DER::ParseError::ParseError(Case errorCase) : Error(derDiagnostic(errorCase)), case_(errorCase) {}

std::vector<DER::Node> DER::Node::children() const {
    // A primitive element's content is tried as well, since the constructed flag is not looked at.
    // Failure and empty content give the same empty result.
    try {
        return parseAll(content);
    } catch (const ParseError&) {
        return {};
    }
}

std::optional<DER::Node> DER::Node::child(std::int64_t index) const {
    if (index < 0) {
        return std::nullopt;
    }
    // Parses and copies all the children on each call, so a loop over them does better to call
    // children() once.
    std::vector<Node> all = children();
    if (static_cast<std::uint64_t>(index) >= all.size()) {
        return std::nullopt;
    }
    return std::move(all[static_cast<std::size_t>(index)]);
}

std::optional<std::string> DER::Node::oid() const {
    if (tag != 0x06 || content.empty()) {
        return std::nullopt;
    }
    // The first byte holds two arcs as 40 * first + second: 0x2a is 42 and reads as 1.2.
    std::string text = std::to_string(content[0] / 40) + "." + std::to_string(content[0] % 40);
    std::uint64_t arc = 0;
    for (std::size_t index = 1; index < content.size(); ++index) {
        // Gathers seven bits a byte until one has its top bit clear: 86 48 gives 6, then 6 * 128 +
        // 72 = 840.
        arc = (arc << 7) | (content[index] & 0x7fu);
        if ((content[index] & 0x80) == 0) {
            text += "." + std::to_string(arc);
            arc = 0;
        }
    }
    return text;
}

std::optional<std::string> DER::Node::string() const {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t needed = 0;
    // ICU takes the length as a signed 32-bit number, so a longer content has to be refused before
    // the cast.
    if (content.size() > static_cast<std::size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    // A dry run with no destination, made for its verdict on the bytes. Valid text ends in
    // U_BUFFER_OVERFLOW_ERROR because there is no room to write, so that one error counts as
    // success.
    u_strFromUTF8(nullptr, 0, &needed, reinterpret_cast<const char*>(content.data()),
                  static_cast<std::int32_t>(content.size()), &status);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        return std::nullopt;
    }
    return std::string(content.begin(), content.end());
}

std::optional<std::int64_t> DER::Node::integer() const {
    if (tag != 0x02 || content.size() > 8) {
        return std::nullopt;
    }
    // Empty content gives 0. The single byte ff gives 255, not -1; with eight bytes the top bit
    // does become the sign of the result.
    std::uint64_t value = 0;
    for (const std::uint8_t byte : content) {
        value = (value << 8) | byte;
    }
    return static_cast<std::int64_t>(value);
}

// The second value returned is the position to pass in for the next element, which is how parseAll
// steps along.
std::pair<DER::Node, std::int64_t> DER::parseOne(ByteView data, std::int64_t at) {
    // A negative position would turn into a huge unsigned one in the cast below, so it is reported
    // here.
    if (at < 0) {
        throw ParseError(ParseError::Case::truncated);
    }
    const ElementSpan element = locateElement(data, static_cast<std::size_t>(at));
    Node node;
    node.tag = element.tag;
    node.content.assign(data.begin() + static_cast<std::ptrdiff_t>(element.contentStart),
                        data.begin() + static_cast<std::ptrdiff_t>(element.end));
    node.encoded.assign(data.begin() + static_cast<std::ptrdiff_t>(element.start),
                        data.begin() + static_cast<std::ptrdiff_t>(element.end));
    return {std::move(node), static_cast<std::int64_t>(element.end)};
}

DER::Node DER::parse(ByteView data) {
    return parseOne(data, 0).first;
}

std::vector<DER::Node> DER::parseAll(ByteView data) {
    std::vector<Node> nodes;
    std::int64_t at = 0;
    // Ends exactly at the end of the data, because parseOne never returns a position beyond it.
    // One or more stray bytes after the last element make the next call throw.
    while (static_cast<std::size_t>(at) < data.size()) {
        auto [node, next] = parseOne(data, at);
        nodes.push_back(std::move(node));
        at = next;
    }
    return nodes;
}

void DER::checkLimits(ByteView data, Limits limits) {
    const ElementSpan outer = locateElement(data, 0);
    // The size counts the identifier and length bytes too. Data after the first element is neither
    // measured nor walked.
    if (outer.end - outer.start > limits.maximumBytes) {
        throw ParseError(ParseError::Case::tooLong);
    }
    // Depth first over constructed elements, with an explicit stack so that
    // hostile nesting costs no call stack.
    struct Pending {
        std::size_t start;
        std::size_t end;
        int depth;
    };
    // The outer element is itself at depth 1, so a limit below 1 refuses even a lone primitive.
    if (limits.maximumDepth < 1) {
        throw ParseError(ParseError::Case::tooDeep);
    }
    std::vector<Pending> pending;
    if (outer.tag & 0x20) {
        pending.push_back({outer.contentStart, outer.end, 1});
    }
    while (!pending.empty()) {
        const Pending level = pending.back();
        pending.pop_back();
        const ByteView content = data.subspan(level.start, level.end - level.start);
        // The whole level is tested before any of its elements is judged, so content with a broken
        // tail is passed over as a leaf and its readable start cannot raise tooDeep.
        if (!readsAsElements(content)) {
            continue;
        }
        for (std::size_t at = 0; at < content.size();) {
            const ElementSpan element = locateElement(content, at);
            if (element.tag & 0x20) {
                if (level.depth + 1 > limits.maximumDepth) {
                    throw ParseError(ParseError::Case::tooDeep);
                }
                // locateElement counted from the start of `content`; adding level.start makes the
                // positions relative to `data` again, as the subspan above needs.
                pending.push_back({level.start + element.contentStart, level.start + element.end,
                                   level.depth + 1});
            } else if (level.depth + 1 > limits.maximumDepth) {
                throw ParseError(ParseError::Case::tooDeep);
            }
            at = element.end;
        }
    }
}

// The length is taken from the content as given, so the content has to be complete before this
// call.
DER::Bytes DER::tlv(std::uint8_t tag, ByteView content) {
    Bytes out;
    const Bytes lengthBytes = length(static_cast<std::int64_t>(content.size()));
    out.reserve(1 + lengthBytes.size() + content.size());
    out.push_back(tag);
    out.insert(out.end(), lengthBytes.begin(), lengthBytes.end());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

DER::Bytes DER::length(std::int64_t count) {
    // Up to 127 the count is its own single length byte. A negative count is written as 0.
    if (count < 0x80) {
        return {static_cast<std::uint8_t>(count < 0 ? 0 : count)};
    }
    Bytes bigEndian;
    // Peels off the low byte and puts it in front, so no leading zero byte appears. 300 gives 01
    // 2c, and the prefix for two bytes makes it 82 01 2c.
    for (auto value = static_cast<std::uint64_t>(count); value != 0; value >>= 8) {
        bigEndian.insert(bigEndian.begin(), static_cast<std::uint8_t>(value & 0xff));
    }
    bigEndian.insert(bigEndian.begin(), static_cast<std::uint8_t>(0x80 + bigEndian.size()));
    return bigEndian;
}

DER::Bytes DER::sequence(const std::vector<Bytes>& elements) {
    return tlv(0x30, joined(elements));
}

DER::Bytes DER::set(std::vector<Bytes> elements) {
    // Sorting finished encodings gives the same bytes for the same members whatever order the
    // caller lists them in, which DER requires of a SET OF.
    std::stable_sort(elements.begin(), elements.end(), encodingBefore);
    return tlv(0x31, joined(elements));
}

DER::Bytes DER::oid(std::string_view dotted) {
    std::vector<std::uint64_t> arcs;
    std::size_t start = 0;
    // `<=` lets the loop see the end of the text as one last separator; `start` then becomes size
    // + 1 and the loop stops.
    while (start <= dotted.size()) {
        const std::size_t dot = std::min(dotted.find('.', start), dotted.size());
        const std::string_view piece = dotted.substr(start, dot - start);
        std::uint64_t arc = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), arc);
        // A piece that is empty, not wholly decimal or too large for 64 bits is left out without
        // an error.
        if (!piece.empty() && error == std::errc() && end == piece.data() + piece.size()) {
            arcs.push_back(arc);
        }
        start = dot + 1;
    }
    Bytes content;
    // With fewer than two arcs the content stays empty and the result is 06 00. For 1.2.840 the
    // content is 2a 86 48.
    if (arcs.size() >= 2) {
        // Callers pass fixed identifiers whose first two arcs fit one byte.
        content.push_back(static_cast<std::uint8_t>(40 * arcs[0] + arcs[1]));
        for (std::size_t index = 2; index < arcs.size(); ++index) {
            appendBase128(content, arcs[index]);
        }
    }
    return tlv(0x06, content);
}

DER::Bytes DER::algorithm(std::string_view dotted, bool nullParams) {
    std::vector<Bytes> parts{oid(dotted)};
    if (nullParams) {
        parts.push_back(null());
    }
    return sequence(parts);
}

DER::Bytes DER::null() {
    return {0x05, 0x00};
}

DER::Bytes DER::boolean(bool flag) {
    // DER allows ff alone as the content of a true value, although BER takes any byte other than
    // zero.
    return {0x01, 0x01, static_cast<std::uint8_t>(flag ? 0xff : 0x00)};
}

DER::Bytes DER::integer(std::int64_t value) {
    Bytes magnitude;
    auto remaining = static_cast<std::uint64_t>(value < 0 ? 0 : value);
    // Runs once for 0, which needs one content byte. Negative values are written as 0.
    do {
        magnitude.insert(magnitude.begin(), static_cast<std::uint8_t>(remaining & 0xff));
        remaining >>= 8;
    } while (remaining != 0);
    // A leading byte of 0x80 or more would read as negative, so a zero goes in front: 128 becomes
    // 02 02 00 80.
    if (magnitude.front() & 0x80) {
        magnitude.insert(magnitude.begin(), 0x00);
    }
    return tlv(0x02, magnitude);
}

DER::Bytes DER::integer(ByteView magnitude) {
    std::size_t first = 0;
    // Drops a leading zero while the next byte does not need it to stay positive. 00 00 80 becomes
    // 00 80, and 00 00 becomes 00.
    while (magnitude.size() - first >= 2 && magnitude[first] == 0 &&
           (magnitude[first + 1] & 0x80) == 0) {
        ++first;
    }
    Bytes content(magnitude.begin() + static_cast<std::ptrdiff_t>(first), magnitude.end());
    // An empty magnitude is written as zero, since an INTEGER must have at least one content byte.
    if (content.empty() || (content.front() & 0x80)) {
        content.insert(content.begin(), 0x00);
    }
    return tlv(0x02, content);
}

DER::Bytes DER::octetString(ByteView bytes) {
    return tlv(0x04, bytes);
}

DER::Bytes DER::bitString(ByteView bytes, std::uint8_t unusedBits) {
    // The first content byte tells how many low bits of the last byte are padding. It is written
    // as passed, so the caller must keep it between 0 and 7, and at 0 for empty bytes.
    Bytes content{unusedBits};
    content.insert(content.end(), bytes.begin(), bytes.end());
    return tlv(0x03, content);
}

DER::Bytes DER::printable(std::string_view text) {
    return tlv(0x13, bytes(text));
}

DER::Bytes DER::utf8(std::string_view text) {
    return tlv(0x0c, bytes(text));
}

DER::Bytes DER::ia5(std::string_view text) {
    return tlv(0x16, bytes(text));
}

DER::Bytes DER::time(Instant instant) {
    // The year comes from the UTC day, so the choice between the two types does not depend on the
    // local time zone.
    const auto day = std::chrono::floor<std::chrono::days>(instant);
    const int year = static_cast<int>(std::chrono::year_month_day(day).year());
    if (year < 2050) {
        return tlv(0x17, bytes(TimeText::written(instant, 2, true)));
    }
    return tlv(0x18, bytes(TimeText::written(instant, 4, true)));
}

DER::Bytes DER::context(std::uint8_t number, ByteView content, bool constructed) {
    // 0x80 marks the context class: number 0 constructed gives a0, number 1 primitive gives 81.
    // The number has to be 30 or less to fit a one-byte identifier.
    return tlv(static_cast<std::uint8_t>(0x80 | (constructed ? 0x20 : 0x00) | (number & 0x1f)),
               content);
}

DER::Bytes DER::retag(ByteView encoding, std::uint8_t tag) {
    Bytes out(encoding.begin(), encoding.end());
    if (!out.empty()) {
        // Length and content stay as they were, so the new identifier must suit content of the
        // same form. An empty encoding comes back empty.
        out[0] = tag;
    }
    return out;
}

DER::Bytes DER::bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

DER::Bytes DER::joined(const std::vector<Bytes>& parts) {
    Bytes out;
    std::size_t total = 0;
    for (const Bytes& part : parts) {
        total += part.size();
    }
    out.reserve(total);
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

} // namespace rz
