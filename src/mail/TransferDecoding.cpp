/*
 * Decodes the transfer encodings of mail bodies. decode() picks base64, quoted-printable or a
 * plain copy by the encoding's name and holds the result to maximumDecodedSize. Bodies are read
 * leniently, while strictBase64() refuses any deviation; both base64 readers share one value table
 * and the step that turns a group of characters into bytes.
 */
#include "mail/TransferDecoding.h"

#include "core/HexDigit.h"
#include "mail/MailText.h"

#include <array>

namespace rz {

namespace {

const char* diagnostic(TransferDecodingError::Case errorCase) {
    switch (errorCase) {
    case TransferDecodingError::Case::notBase64:
        return "the body is not valid base64";
    case TransferDecodingError::Case::tooLarge:
        break;
    }
    return "the decoded body is too large";
}

// Maps each byte to its six-bit value: "A" is 0, "a" 26, "0" 52 and "/" 63. Everything else, "="
// included, is -1.
constexpr std::array<std::int8_t, 256> base64Values = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return values;
}();

// Appends the bytes of 2 to 4 six-bit values (a short last group gives one or
// two bytes).
void appendGroup(std::vector<std::uint8_t>& out, const std::array<std::uint32_t, 4>& group,
                 std::size_t count) {
    // "TWFu" has the values 19, 22, 5 and 46, which join to 0x4D616E, the bytes of "Man". With two
    // values only the top byte is complete, with three the top two; the bits left over are
    // dropped.
    const std::uint32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (count > 2) {
        out.push_back(static_cast<std::uint8_t>((bits >> 8) & 0xFF));
    }
    if (count > 3) {
        out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    }
}

// Skips whatever is outside the alphabet and accepts missing padding, so "TQ" and "TQ==" both give
// "M". It throws notBase64 only for data after padding or a lone last character.
std::vector<std::uint8_t> lenientBase64(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    // Enough for every full group plus a short last one, so the vector does not have to grow.
    out.reserve(bytes.size() / 4 * 3 + 3);
    std::array<std::uint32_t, 4> group{};
    std::size_t count = 0;
    bool padded = false;
    for (const std::uint8_t byte : bytes) {
        if (byte == '=') {
            padded = true;
            continue;
        }
        const std::int8_t value = base64Values[byte];
        if (value < 0) {
            continue; // line breaks, blanks and stray characters
        }
        // Line breaks after the padding were skipped above and do no harm, but another data
        // character does: "TQ==TQ==" is refused.
        if (padded) {
            throw TransferDecodingError(TransferDecodingError::Case::notBase64);
        }
        group[count++] = static_cast<std::uint32_t>(value);
        if (count == 4) {
            appendGroup(out, group, 4);
            count = 0;
            group = {};
        }
    }
    // One leftover character carries six bits, too few for a byte.
    if (count == 1) {
        throw TransferDecodingError(TransferDecodingError::Case::notBase64);
    }
    if (count > 1) {
        appendGroup(out, group, count);
    }
    return out;
}

} // namespace

TransferDecodingError::TransferDecodingError(Case errorCase)
    : Error(diagnostic(errorCase)), case_(errorCase) {}

namespace TransferDecoding {

// Any other name counts as identity, an unknown or empty one too. The two names must match the
// branches in decode(), which copies everything else unchanged.
bool isIdentity(std::string_view encoding) {
    const std::string name = MailText::lower(encoding);
    return name != "base64" && name != "quoted-printable";
}

std::vector<std::uint8_t> decode(std::span<const std::uint8_t> bytes, std::string_view encoding) {
    const std::string name = MailText::lower(encoding);
    std::vector<std::uint8_t> decoded;
    if (name == "base64") {
        decoded = lenientBase64(bytes);
    } else if (name == "quoted-printable") {
        decoded = quotedPrintable(bytes);
    } else {
        // Checked before the copy, so an oversized body costs no memory; the encoded forms are
        // measured after decoding, below. A body of exactly the maximum passes.
        if (bytes.size() > maximumDecodedSize) {
            throw TransferDecodingError(TransferDecodingError::Case::tooLarge);
        }
        decoded.assign(bytes.begin(), bytes.end());
    }
    if (decoded.size() > maximumDecodedSize) {
        throw TransferDecodingError(TransferDecodingError::Case::tooLarge);
    }
    return decoded;
}

// Drops soft line breaks ("=" before CR LF or a bare LF) and turns "=" with two hex digits into a
// byte. The output is never longer than the input, so the space reserved is enough.
std::vector<std::uint8_t> quotedPrintable(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t byte = bytes[i];
        if (byte == '=') {
            if (i + 2 < size && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
                i += 3;
                continue;
            }
            if (i + 1 < size && bytes[i + 1] == '\n') {
                i += 2;
                continue;
            }
            if (i + 2 < size) {
                const int high = hexDigitValue(static_cast<char>(bytes[i + 1]));
                const int low = hexDigitValue(static_cast<char>(bytes[i + 2]));
                if (high >= 0 && low >= 0) {
                    // "=C3" has the digits 12 and 3, giving 12 * 16 + 3 = 195.
                    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
                    i += 3;
                    continue;
                }
            }
        }
        // Ordinary bytes land here, and so does an "=" that starts nothing valid: "=4" at the very
        // end stays as those two characters.
        out.push_back(byte);
        ++i;
    }
    return out;
}

// Gives nothing for a length that is not a multiple of four, for blanks or line breaks, and for
// misplaced padding. An empty text is valid and gives an empty vector.
std::optional<std::vector<std::uint8_t>> strictBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    // Counting up to three is enough to tell that there is too much padding.
    while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    if (padding > 2) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::array<std::uint32_t, 4> group{};
    std::size_t count = 0;
    const std::size_t dataLength = text.size() - padding;
    for (std::size_t i = 0; i < dataLength; ++i) {
        // An "=" before the final padding has no value in the table and is refused here like any
        // foreign character.
        const std::int8_t value = base64Values[static_cast<unsigned char>(text[i])];
        if (value < 0) {
            return std::nullopt;
        }
        group[count++] = static_cast<std::uint32_t>(value);
        if (count == 4) {
            appendGroup(out, group, 4);
            count = 0;
            group = {};
        }
    }
    if (count == 1) {
        return std::nullopt;
    }
    // One "=" leaves three values and two bytes, as in "TWE="; two leave two values and one byte.
    if (count > 1) {
        appendGroup(out, group, count);
    }
    return out;
}

} // namespace TransferDecoding
} // namespace rz
