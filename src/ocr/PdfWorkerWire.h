#pragma once

#include "ocr/TextDocument.h"
#include "ocr/TextRecognition.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// What the engine and its PDF worker process say to each other over their
// socket: a message is a kind byte, a 64-bit little-endian length and that
// many bytes. The engine asks, the worker answers each question with one
// message of the same kind. The worker reads outside files, so everything it
// answers is read as untrusted: lengths and counts are checked against the
// bytes at hand, and what does not read ends as no answer.
namespace PdfWorkerWire {

// The kinds of message. "open" carries the PDF and a budget, "layer" and
// "render" a budget and their arguments.
enum class Kind : std::uint8_t { open = 'O', layer = 'L', render = 'R' };

// A message's first nine bytes: its kind and the length of what follows.
constexpr std::size_t headerSize = 9;

// Appends numbers and texts in the wire's form.
class Writer {
public:
    void byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void integer(std::int64_t value);
    void real(double value);
    void text(std::string_view value);
    void page(const TextPage& page);
    void rendered(const TextReader::RenderedPage& page);

    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Reads what a Writer wrote; every read fails (answers nothing and sets
// failed()) once the bytes run out or do not fit.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint8_t> byte();
    std::optional<std::int64_t> integer();
    std::optional<double> real();
    std::optional<std::string> text();
    std::optional<TextPage> page();
    std::optional<TextReader::RenderedPage> rendered();

    bool failed() const { return failed_; }
    bool atEnd() const { return !failed_ && bytes_.empty(); }

private:
    std::optional<std::string_view> take(std::size_t count);
    // A count of items each at least `itemSize` bytes long: no larger than
    // the bytes left can hold.
    std::optional<std::size_t> count(std::size_t itemSize);

    std::string_view bytes_;
    bool failed_ = false;
};

// The header of a message of this kind and payload length.
std::string header(Kind kind, std::size_t length);

// The kind and length a header announces.
struct Header {
    std::uint8_t kind = 0;
    std::uint64_t length = 0;
};
Header readHeader(std::string_view nineBytes);

} // namespace PdfWorkerWire

} // namespace rz
