/*
 * Writes indented JSON text directly, with two parallel stacks, one entry per open container, in
 * place of a document tree. Opening pushes an entry, each key or element settles the comma, line
 * break and indentation before its value, and closing pops the entry. Strings and numbers go
 * through static functions that depend on no stack, so callers can prepare scalars elsewhere and
 * insert them raw. The JSON library is called just where its exact output matters: invalid UTF-8
 * and floating-point digits.
 */
#include "bundle/PrettyJSON.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace rz {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF, as the JSON library decodes.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // checks.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const auto continuation = [&](std::size_t i, unsigned char low, unsigned char high) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    // 0xC0 and 0xC1 are left out since they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(at + 1, 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // be a surrogate (ED A0 80 is U+D800).
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // The same idea for four bytes: F0 needs at least 0x90, and F4 8F BF BF is U+10FFFF, the
        // last code point.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2, 0x80, 0xBF) &&
                       continuation(at + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

} // namespace

void PrettyJSON::open(char bracket) {
    out_ += bracket;
    filled_.push_back(false);
    closing_.push_back(bracket == '{' ? '}' : ']');
}

// Needs an open container, as back() on an empty stack is undefined. Indentation is two spaces per
// open level, so an element of an array inside the outermost object gets four.
void PrettyJSON::next() {
    if (filled_.back()) {
        out_ += ',';
    }
    filled_.back() = true;
    out_ += '\n';
    out_.append(filled_.size() * 2, ' ');
}

void PrettyJSON::key(std::string_view name) {
    next();
    appendString(out_, name);
    out_ += ": ";
}

void PrettyJSON::element() {
    next();
}

void PrettyJSON::end() {
    const bool filled = filled_.back();
    const char closing = closing_.back();
    // Popped before indenting, so the bracket lines up with the line that opened it; an empty
    // container skips the break and stays "{}" or "[]".
    filled_.pop_back();
    closing_.pop_back();
    if (filled) {
        out_ += '\n';
        out_.append(filled_.size() * 2, ' ');
    }
    out_ += closing;
}

void PrettyJSON::appendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    // Remembered so that everything written for this string can be taken back if invalid UTF-8
    // turns up later in it.
    const std::size_t start = out.size();
    out += '"';
    const auto plain = [](unsigned char c) {
        return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
    };
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) {
            ++run;
        }
        out.append(text.substr(i, run - i));
        i = run;
        if (i == text.size()) {
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = sequenceLength(text, i);
            if (length == 0) {
                // Invalid UTF-8 is rare: the library's own writer decides
                // how it is replaced, so that the output stays the same.
                out.resize(start);
                // Replaces the whole string, quotes included, which is why the function returns
                // without adding a closing quote.
                out += nlohmann::json(std::string(text))
                           .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                return;
            }
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
        ++i;
    }
    out += '"';
}

void PrettyJSON::appendNumber(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

void PrettyJSON::appendNumber(std::string& out, double value) {
    // JSON has no infinity or NaN, and the library's conversion below requires a finite value.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The library's shortest form that reads back the same, with ".0" on a
    // whole number.
    std::array<char, 64> digits{};
    char* const last =
        nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), last);
}

} // namespace rz
