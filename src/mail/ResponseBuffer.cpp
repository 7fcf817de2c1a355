/*
 * Cuts a growing stream of bytes into whole server responses: append adds what arrived, and next
 * returns one response with its line ends, or nothing until more bytes come. A line that ends in a
 * size such as {5} goes on after that many raw bytes, so next walks from segment to segment until
 * a line ends without one. All offsets index data_ and have to move together whenever its front is
 * cut off.
 */
#include "mail/ResponseBuffer.h"

#include "core/Localized.h"
#include "mail/IMAPError.h"

#include <charconv>

namespace rz {

void ResponseBuffer::append(std::string_view chunk) {
    data_.append(chunk);
}

void ResponseBuffer::clear() {
    data_.clear();
    head_ = segmentStart_ = searchFrom_ = literalEnd_ = 0;
}

// Drops consumed bytes only when all are consumed, or at least 1 MiB that makes up half the buffer
// or more, so an erase never moves more bytes than it removes. literalEnd_ is not shifted; next
// calls this only while it is 0.
void ResponseBuffer::compact() {
    if (head_ == data_.size()) {
        data_.clear();
    } else if (head_ >= (std::size_t{1} << 20) && head_ >= data_.size() / 2) {
        data_.erase(0, head_);
    } else {
        return;
    }
    segmentStart_ -= head_;
    searchFrom_ -= head_;
    head_ = 0;
}

std::optional<std::string> ResponseBuffer::next() {
    // A literal was still incomplete at the last call. Its bytes are skipped unsearched, as a line
    // end inside it does not end the response.
    if (literalEnd_ != 0) {
        if (data_.size() < literalEnd_) {
            return std::nullopt;
        }
        segmentStart_ = searchFrom_ = literalEnd_;
        literalEnd_ = 0;
    }
    for (;;) {
        const std::size_t lineEnd = data_.find("\r\n", searchFrom_);
        if (lineEnd == std::string::npos) {
            if (data_.size() - segmentStart_ > maximumLineLength) {
                throw IMAPError::protocolError(L("a line from the server was too long"));
            }
            // A CR as the last byte may be the start of the line end.
            searchFrom_ = std::max(segmentStart_, data_.size() == 0 ? 0 : data_.size() - 1);
            return std::nullopt;
        }
        if (lineEnd - segmentStart_ > maximumLineLength) {
            throw IMAPError::protocolError(L("a line from the server was too long"));
        }
        const auto count =
            literalSize(std::string_view(data_).substr(segmentStart_, lineEnd - segmentStart_));
        // No size, or a negative one, means the response ends with this line.
        if (!count || *count < 0) {
            const std::size_t end = lineEnd + 2;
            std::string response;
            if (head_ == 0 && end == data_.size()) {
                response.swap(data_); // a large literal is not copied
            } else {
                response = data_.substr(head_, end - head_);
            }
            head_ = segmentStart_ = searchFrom_ = end;
            if (data_.empty()) {
                head_ = segmentStart_ = searchFrom_ = 0;
            }
            compact();
            return response;
        }
        if (*count > maximumLiteralSize) {
            throw IMAPError::protocolError(L("the server announced a literal that was too large"));
        }
        // For "* 1 FETCH (BODY[] {5}", CRLF, "hello)", CRLF: lineEnd is 21, the literal ends at 21
        // + 2 + 5 = 28, and the search resumes at the ")". The size limit above keeps this sum
        // small.
        const std::size_t literalEnd = lineEnd + 2 + static_cast<std::size_t>(*count);
        if (literalEnd - head_ > maximumResponseSize) {
            throw IMAPError::protocolError(L("a response from the server was too large"));
        }
        if (data_.size() < literalEnd) {
            literalEnd_ = literalEnd;
            return std::nullopt;
        }
        segmentStart_ = searchFrom_ = literalEnd;
    }
}

// Reads the number in braces at the very end of a line: "{12}" and "{12+}" both give 12. Empty
// braces, other characters or a number too large for 64 bits give nothing, and the line counts as
// an ordinary one.
std::optional<std::int64_t> ResponseBuffer::literalSize(std::string_view segment) {
    if (segment.empty() || segment.back() != '}') {
        return std::nullopt;
    }
    const std::size_t open = segment.rfind('{');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    std::string digits;
    for (const char c : segment.substr(open + 1, segment.size() - open - 2)) {
        if (c != '+') {
            digits += c;
        }
    }
    std::string_view text = digits;
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace rz
