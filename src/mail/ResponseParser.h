#pragma once

#include "mail/IMAPValue.h"

#include <cstddef>
#include <string_view>

// Turns one complete response (as ResponseBuffer::next gives it) into an
// IMAPResponse. Lenient: it accepts whatever it can split into atoms, quoted
// strings, literals, NIL and lists, and throws IMAPError::protocolError only
// for a line that is no response ("short response"), a list left open
// ("unclosed list"), a literal marker without a number ("bad literal"), a
// literal that runs past the end ("short literal"), and lists nested deeper
// than maximumDepth, which no real answer comes near and which would otherwise
// let a server run the reader out of stack.
namespace rz::ResponseParser {

inline constexpr std::size_t maximumDepth = 200;

IMAPResponse parse(std::string_view response);

// A cursor over the bytes of one untagged line; its position only moves forward.
class Reader {
public:
    Reader(std::string_view bytes, std::size_t position) : bytes_(bytes), position_(position) {}

    // Reads the value at the position and moves past it. Called only with the
    // position on a byte of the line.
    IMAPValue value();

    bool atEnd() const { return position_ >= bytes_.size(); }
    char current() const { return bytes_[position_]; }
    void skip() { ++position_; }

private:
    IMAPValue value(std::size_t depth);
    IMAPValue quoted();
    IMAPValue literal();
    IMAPValue atom();

    std::string_view bytes_;
    std::size_t position_;
};

} // namespace rz::ResponseParser
