/*
 * Splits one complete IMAP response into a continuation, an untagged list of values or a tagged
 * status line, chosen by its first byte. For an untagged line, parse() drives a Reader that picks
 * quoted string, literal, list or atom by the byte at its position, and lists recurse through the
 * same choice. Reader methods share that one position, and each leaves it just past what it took.
 * What cannot be split ends in IMAPError::protocolError.
 */
#include "mail/ResponseParser.h"

#include "core/Localized.h"
#include "mail/IMAPError.h"
#include "mail/MailText.h"

#include <charconv>
#include <vector>

namespace rz::ResponseParser {
namespace {

// The count between a literal's braces, "+" bytes dropped; absent when it is
// not a signed decimal number.
std::optional<std::int64_t> literalCount(std::string_view between) {
    // Dropping "+" lets "5+" count as 5. from_chars takes a leading minus, so "-5" comes back as
    // -5 and the caller has to refuse it; an empty text, trailing letters or a number beyond 64
    // bits give nothing.
    std::string digits;
    for (const char c : between) {
        if (c != '+') {
            digits += c;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

IMAPResponse parse(std::string_view response) {
    // Just one CR LF is removed, so the one that belongs to a trailing empty literal's marker
    // stays for literal() to step over.
    if (response.size() >= 2 && response.substr(response.size() - 2) == "\r\n") {
        response.remove_suffix(2);
    }
    if (!response.empty() && response.front() == '+') {
        std::size_t start = 1;
        while (start < response.size() && response[start] == ' ') {
            ++start;
        }
        return {IMAPResponse::Continuation{MailText::lossyUtf8(response.substr(start))}};
    }
    if (!response.empty() && response.front() == '*') {
        Reader reader(response, 1);
        std::vector<IMAPValue> values;
        while (!reader.atEnd()) {
            // A stray ")" outside any list has to be skipped here: atom() stops at it without
            // moving, so passing it to value() would add empty atoms forever.
            if (reader.current() == ' ' || reader.current() == ')') {
                reader.skip();
            } else {
                values.push_back(reader.value());
            }
        }
        return {IMAPResponse::Untagged{std::move(values)}};
    }
    const std::string line = MailText::lossyUtf8(response);
    const std::size_t first = line.find(' ');
    // Without a space there is no status, so an empty line ends here too.
    if (first == std::string::npos) {
        throw IMAPError::protocolError("short response");
    }
    const std::size_t second = line.find(' ', first + 1);
    IMAPResponse::Tagged tagged;
    tagged.tag = line.substr(0, first);
    // "A1 ok done" gives tag "A1", status "OK" and text "done". With no second space, as in "A1
    // OK", the status runs to the end of the line and the text stays empty.
    tagged.status = MailText::asciiUpper(line.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    tagged.text = second == std::string::npos ? std::string() : line.substr(second + 1);
    return {std::move(tagged)};
}

IMAPValue Reader::value() {
    return value(0);
}

// Callers skip blanks and closing parentheses first, so the atom branch always has at least one
// byte to take. `depth` counts the lists already open around this value.
IMAPValue Reader::value(std::size_t depth) {
    switch (bytes_[position_]) {
    case '"':
        return quoted();
    case '{':
        return literal();
    case '(': {
        // The outermost list is read at depth 0, so 200 lists inside each other pass and the 201st
        // throws.
        if (depth >= maximumDepth) {
            throw IMAPError::protocolError(L("the server's answer was nested too deeply"));
        }
        ++position_;
        std::vector<IMAPValue> items;
        for (;;) {
            if (atEnd()) {
                throw IMAPError::protocolError("unclosed list");
            }
            const char c = bytes_[position_];
            if (c == ' ') {
                ++position_;
            } else if (c == ')') {
                ++position_;
                return IMAPValue::list(std::move(items));
            } else {
                items.push_back(value(depth + 1));
            }
        }
    }
    default:
        return atom();
    }
}

// A backslash makes the next byte plain text, so an escaped quote does not end the string. A
// missing closing quote is tolerated: the rest of the line becomes the value, and a backslash as
// the very last byte is kept. The bytes are taken as they come, without the UTF-8 repair that
// atoms get.
IMAPValue Reader::quoted() {
    std::string taken;
    ++position_;
    while (position_ < bytes_.size()) {
        const char c = bytes_[position_++];
        if (c == '\\') {
            if (position_ < bytes_.size()) {
                taken += bytes_[position_++];
            } else {
                taken += c;
            }
        } else if (c == '"') {
            return IMAPValue::string(std::move(taken));
        } else {
            taken += c;
        }
    }
    return IMAPValue::string(std::move(taken));
}

IMAPValue Reader::literal() {
    const std::size_t close = bytes_.find('}', position_);
    if (close == std::string_view::npos) {
        throw IMAPError::protocolError("bad literal");
    }
    const auto count = literalCount(bytes_.substr(position_ + 1, close - position_ - 1));
    // The negative case must be refused before the cast to an unsigned type below, which would
    // turn it into a huge length.
    if (!count || *count < 0) {
        throw IMAPError::protocolError("bad literal");
    }
    // Steps over "}", CR and LF. For "{5}\r\nhello" read from position 0, `close` is 2, `start` is
    // 5 and the position ends at 10. Testing `start` against the size first keeps the subtraction
    // that follows from wrapping around.
    const std::size_t start = close + 3;
    // Compared without adding to the count, which may be near the largest number.
    if (start > bytes_.size() || static_cast<std::uint64_t>(*count) > bytes_.size() - start) {
        throw IMAPError::protocolError("short literal");
    }
    const auto length = static_cast<std::size_t>(*count);
    position_ = start + length;
    return IMAPValue::string(std::string(bytes_.substr(start, length)));
}

IMAPValue Reader::atom() {
    const std::size_t start = position_;
    long depth = 0;
    while (position_ < bytes_.size()) {
        const char c = bytes_[position_];
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        }
        // Blanks and parentheses inside square brackets belong to the atom, so "BODY[HEADER.FIELDS
        // (FROM)]" stays one value. The ending byte is not consumed; the caller deals with it.
        if (depth == 0 && (c == ' ' || c == '(' || c == ')')) {
            break;
        }
        ++position_;
    }
    std::string text = MailText::lossyUtf8(bytes_.substr(start, position_ - start));
    // Only a bare NIL in any case means nil; a quoted "NIL" goes through quoted() and stays a
    // string.
    if (MailText::asciiUpper(text) == "NIL") {
        return IMAPValue::nil();
    }
    return IMAPValue::atom(std::move(text));
}

} // namespace rz::ResponseParser
