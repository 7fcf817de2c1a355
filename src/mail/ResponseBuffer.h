#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Collects the bytes an IMAP server sends, in chunks of any size, and cuts off
// one complete response at a time: a line ended by CR LF together with every
// literal the line announces ("{n}" before its CR LF), however many chunks the
// literal takes to arrive. Only CR LF ends a line, and line ends inside a
// literal's bytes never end the response.
//
// A server could announce a literal of any size or send a line that never
// ends; the buffer holds one response to the bounds below and ends the session
// with IMAPError::protocolError beyond them, so that no server can exhaust the
// memory. The bounds sit well above what real servers send: a SEARCH answer
// for a million messages is a line of about 8 MB, and the largest message part
// the intake takes in is 500 MB once decoded, about 690 MB in base64.
class ResponseBuffer {
public:
    static constexpr std::size_t maximumLineLength = std::size_t{16} << 20;
    static constexpr std::int64_t maximumLiteralSize = 700'000'000;
    static constexpr std::size_t maximumResponseSize = 720'000'000;

    // Adds received bytes at the end.
    void append(std::string_view chunk);

    // The next complete response, its final CR LF and all its literals
    // included; nothing while the buffer does not hold one yet, in which case
    // appending more and calling again goes on where it stopped. Throws
    // IMAPError::protocolError when the pending response passes a bound.
    std::optional<std::string> next();

    // Forgets everything received and not yet handed out.
    void clear();

    // Bytes held and not yet handed out.
    std::size_t size() const { return data_.size() - head_; }

    // The byte count announced by a literal marker at the very end of a line's
    // segment ("{5}", or "{5+}" in the non-synchronizing form); absent when the
    // segment does not end in one or its count is not a decimal number.
    static std::optional<std::int64_t> literalSize(std::string_view segment);

private:
    // Drops the bytes already handed out once they are the larger part.
    void compact();

    std::string data_;
    // Everything before `head_` was handed out.
    std::size_t head_ = 0;
    // The segment of the pending response that is being searched for its CR
    // LF, and where the search resumes, so that a long line arriving in small
    // chunks is searched once, not once per chunk.
    std::size_t segmentStart_ = 0;
    std::size_t searchFrom_ = 0;
    // Where the literal that the pending response waits for ends; 0 when none.
    std::size_t literalEnd_ = 0;
};

} // namespace rz
