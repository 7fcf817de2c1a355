#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

// The byte-level vocabulary of the text-based PDF readers: every token they
// look for is ASCII, so they search the file's bytes directly and treat any
// other byte as an ordinary character.
namespace rz::PDFScan {

constexpr std::size_t none = std::string_view::npos;

// Space, tab and the four ASCII line breaks.
constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// White space that does not break a line.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// The characters that end a PDF token besides white space.
constexpr bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

inline std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

inline std::string_view droppingBlanks(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) {
        ++begin;
    }
    return text.substr(begin);
}

// A whole text read as a decimal integer with an optional sign; nothing for
// any other character or a value past 64 bits.
inline std::optional<std::int64_t> decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (const char c : text) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

// The length of the run of digits at the start of `text`.
inline std::size_t digitRun(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && isDigit(text[length])) {
        ++length;
    }
    return length;
}

// The first occurrence of `token` (not empty) at or after `from`, or none.
// The scan jumps between occurrences of the token's last byte: for tokens
// such as " 0 obj" or "\n12 0 obj", whose first byte is everywhere in a page's
// text and whose last byte is rare, it reads a file many times faster than
// std::string_view::find, which stops at every occurrence of the first byte.
inline std::size_t findByLastByte(std::string_view text, std::string_view token,
                                  std::size_t from = 0) {
    const std::size_t back = token.size() - 1;
    if (from > text.size() || text.size() - from < token.size()) {
        return none;
    }
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin + from + back;
    while (at < end) {
        const auto* found = static_cast<const char*>(
            std::memchr(at, token.back(), static_cast<std::size_t>(end - at)));
        if (found == nullptr) {
            return none;
        }
        if (std::memcmp(found - back, token.data(), back) == 0) {
            return static_cast<std::size_t>(found - back - begin);
        }
        at = found + 1;
    }
    return none;
}

// The last occurrence of `token` (not empty), or none: findByLastByte from
// the end.
inline std::size_t rfindByLastByte(std::string_view text, std::string_view token) {
    const std::size_t back = token.size() - 1;
    if (text.size() < token.size()) {
        return none;
    }
    const char* const begin = text.data();
    // Occurrences of the last byte are looked for in [first, limit).
    const char* const first = begin + back;
    const char* limit = begin + text.size();
    while (limit > first) {
        const auto* found = static_cast<const char*>(
            memrchr(first, token.back(), static_cast<std::size_t>(limit - first)));
        if (found == nullptr) {
            return none;
        }
        if (std::memcmp(found - back, token.data(), back) == 0) {
            return static_cast<std::size_t>(found - back - begin);
        }
        limit = found;
    }
    return none;
}

// The object number of every "N 0 R" in `text`, in order: digits, white
// space, the generation 0, white space, "R". Numbers past 64 bits are left out.
template <class Each>
void eachReference(std::string_view text, Each&& each) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        const std::size_t digits = digitRun(text.substr(at));
        std::size_t cursor = at + digits;
        const auto skipSpaces = [&] {
            const std::size_t start = cursor;
            while (cursor < text.size() && isSpace(text[cursor])) {
                ++cursor;
            }
            return cursor > start;
        };
        if (skipSpaces() && cursor < text.size() && text[cursor] == '0' &&
            (++cursor, skipSpaces()) && cursor < text.size() && text[cursor] == 'R') {
            if (const std::optional<std::int64_t> number = decimal(text.substr(at, digits))) {
                each(*number);
            }
            at = cursor + 1;
        } else {
            // A match cannot start later inside the same run of digits.
            at += digits;
        }
    }
}

} // namespace rz::PDFScan
