/*
 * Converts mailbox names between UTF-8 and their wire form by way of UTF-16 code units. On the way
 * out, characters that cannot stand for themselves collect in a pending buffer, which is written
 * as one shifted run as soon as a printable character or the end of the name arrives. On the way
 * in, the text between "&" and the next "-" is turned back into ordinary padded base64, decoded
 * strictly, and read as UTF-16. For example "é" (U+00E9) is the bytes 00 E9, in base64 "AOk=", and
 * so "&AOk-" on the wire.
 */
#include "mail/UTF7.h"

#include "mail/MailText.h"
#include "mail/TransferDecoding.h"

#include <cstdint>
#include <vector>

namespace rz::UTF7 {
namespace {

void appendUtf8(std::string& text, char32_t scalar) {
    if (scalar < 0x80) {
        text += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        text += static_cast<char>(0xC0 | (scalar >> 6));
        text += static_cast<char>(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        text += static_cast<char>(0xE0 | (scalar >> 12));
        text += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (scalar >> 18));
        text += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (scalar & 0x3F));
    }
}

// Writes the collected units as one run and empties the buffer. Does nothing when no units wait,
// so encode can call it before every printable character.
void flushShifted(std::string& out, std::vector<char16_t>& pending) {
    if (pending.empty()) {
        return;
    }
    std::string bytes;
    bytes.reserve(pending.size() * 2);
    for (const char16_t unit : pending) {
        // High byte first, the order in which fromUtf16 reads the pairs back.
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    std::string encoded = MailText::base64(bytes);
    while (!encoded.empty() && encoded.back() == '=') {
        encoded.pop_back();
    }
    for (char& c : encoded) {
        if (c == '/') {
            c = ',';
        }
    }
    out += '&';
    out += encoded;
    out += '-';
    pending.clear();
}

// UTF-16 code units (big-endian byte pairs) as UTF-8; unpaired surrogates
// become U+FFFD.
std::string fromUtf16(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        // The bound keeps the look-ahead inside the units. A high surrogate without its partner
        // falls through to U+FFFD, and the unit after it is then read on its own.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t next = unitAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                appendUtf8(text, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                     (static_cast<char32_t>(next) - 0xDC00));
                ++i;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(text, 0xFFFD);
        } else {
            appendUtf8(text, unit);
        }
    }
    return text;
}

} // namespace

std::string encode(std::string_view name) {
    const std::string text = MailText::lossyUtf8(name);
    std::string out;
    std::vector<char16_t> pending;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const MailText::CodePoint point = MailText::codePointAt(text, offset);
        const auto scalar = static_cast<char32_t>(point.value);
        offset += point.length;
        if (scalar >= 0x20 && scalar <= 0x7E) {
            flushShifted(out, pending);
            // The offset has already moved past the character, and printable ASCII is one byte
            // long, so the character sits at offset - 1.
            out += scalar == '&' ? std::string_view("&-") : std::string_view(&text[offset - 1], 1);
        } else if (scalar >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
            const char32_t value = scalar - 0x10000;
            pending.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            pending.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            pending.push_back(static_cast<char16_t>(scalar));
        }
    }
    flushShifted(out, pending);
    return out;
}

std::string decode(std::string_view name) {
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        if (name[i] != '&') {
            out += name[i++];
            continue;
        }
        // "-" is not in the base64 alphabet, so the first one ends the run.
        const std::size_t dash = name.find('-', i + 1);
        if (dash == std::string_view::npos) {
            out += '&';
            ++i;
            continue;
        }
        if (dash == i + 1) {
            out += '&';
            i = dash + 1;
            continue;
        }
        std::string run(name.substr(i + 1, dash - i - 1));
        for (char& c : run) {
            if (c == ',') {
                c = '/';
            }
        }
        // strictBase64 wants a length that is a multiple of four, and the wire form has no
        // padding: "AOk" becomes "AOk=".
        while (run.size() % 4 != 0) {
            run += '=';
        }
        const auto bytes = TransferDecoding::strictBase64(run);
        if (bytes) {
            out += fromUtf16(*bytes);
        } else {
            // Copied from the name and not from the run, whose commas and padding have been
            // changed by now. The length takes in both "&" and "-".
            out.append(name.substr(i, dash - i + 1));
        }
        i = dash + 1;
    }
    return out;
}

} // namespace rz::UTF7
