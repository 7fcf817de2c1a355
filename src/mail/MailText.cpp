/*
 * Holds the text primitives that header parsing rests on: reading bytes as UTF-8 or ISO 8859-1,
 * trimming, lower-casing, base64 and stepping through code points. The trimming that knows Unicode
 * walks inward from both ends with the two code point readers and asks the blank test about each
 * one. Views returned by the trimming functions point into the caller's text, which must outlive
 * them.
 */
#include "mail/MailText.h"

#include "core/UTF8.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rz::MailText {

bool isValidUtf8(std::string_view bytes) {
    return UTF8::isValid(bytes);
}

std::string lossyUtf8(std::string_view bytes) {
    return UTF8::lossy(bytes);
}

std::string latin1(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            text += static_cast<char>(value);
        } else {
            // Values from 0x80 up take two UTF-8 bytes, the top two bits in the first and the low
            // six in the second: 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (value >> 6));
            text += static_cast<char>(0x80 | (value & 0x3F));
        }
    }
    return text;
}

bool isBlank(char32_t c) {
    // The tab is a control character, not a space separator, so it is tested by itself. A no-break
    // space is in category Zs and counts as blank.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isPatternSpace(char32_t c) {
    if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r') {
        return true;
    }
    const auto category = u_charType(static_cast<UChar32>(c));
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR ||
           category == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const CodePoint point = codePointAt(text, start);
        // An ill-formed sequence has a negative value and ends the trimming, so damaged bytes are
        // kept.
        if (point.value < 0 || !isBlank(static_cast<char32_t>(point.value))) {
            break;
        }
        start += point.length;
    }
    std::size_t end = text.size();
    while (end > start) {
        const CodePoint point = codePointBefore(text, end);
        if (point.value < 0 || !isBlank(static_cast<char32_t>(point.value))) {
            break;
        }
        end -= point.length;
    }
    return text.substr(start, end - start);
}

std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto start = text.find_first_not_of(" \t");
    // Without this return `start` would be `npos` and `substr` would throw.
    if (start == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

std::string lower(std::string_view text) {
    bool ascii = true;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return asciiLower(text);
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale keeps the result the same whatever language the process runs in. The length
    // can change: U+0130 takes two bytes and its lower case three, so offsets into the result do
    // not fit the input.
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
            static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += alphabet[(group >> 6) & 63];
        text += alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing low bytes count as zero, and "=" fills the group to four characters: "Ma"
        // gives "TWE=" and "M" gives "TQ==".
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (rest == 2) {
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

namespace {
char asciiLowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLowerChar(a[i]) != asciiLowerChar(b[i])) {
            return false;
        }
    }
    return true;
}

// `offset` must be less than the text's size, since a byte is read at once. The length is at least
// 1 even for an ill-formed sequence, so a loop that adds it advances.
CodePoint codePointAt(std::string_view text, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // ICU counts in 32-bit lengths; one code point never needs more than four bytes.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, 4));
    std::int32_t index = 0;
    UChar32 c = 0;
    U8_NEXT(bytes + offset, index, length, c);
    return {c, static_cast<std::size_t>(index)};
}

CodePoint codePointBefore(std::string_view text, std::size_t offset) {
    const std::size_t start = offset >= 4 ? offset - 4 : 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data()) + start;
    // `offset` must be above 0. At most four bytes before it are looked at: for 10, `start` is 6
    // and `index` 4; a two-byte character moves `index` to 2, and the length is 10 - 6 - 2 = 2.
    auto index = static_cast<std::int32_t>(offset - start);
    UChar32 c = 0;
    U8_PREV(bytes, 0, index, c);
    return {c, offset - start - static_cast<std::size_t>(index)};
}

} // namespace rz::MailText
