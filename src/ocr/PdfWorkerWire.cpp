/*
 * Turns pages and rendered pictures into a flat run of bytes and back. Writer appends fields to
 * one string without names or tags, and Reader takes them off the front of a view in the same
 * sequence, so a field added, dropped or moved on one side must change on the other. Reader's
 * failure is sticky: once a read fails, later ones fail too, which lets the long decoders read on
 * with placeholder values and look at the flag at the end. Header functions frame a payload
 * separately from both classes.
 */
#include "ocr/PdfWorkerWire.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace rz {

namespace PdfWorkerWire {

namespace {

void littleEndian(std::string& out, std::uint64_t value) {
    char bytes[8];
    // Shifting instead of copying memory keeps the order independent of the host: 258 becomes 02
    // 01 followed by six zero bytes.
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>(value >> (8 * i));
    }
    out.append(bytes, sizeof bytes);
}

// Needs at least eight bytes; the callers pass exactly that many.
std::uint64_t fromLittleEndian(std::string_view eight) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        // The unsigned cast matters where char is signed: a byte of 0x80 or more would otherwise
        // widen with its upper bits set and overwrite the bytes already gathered.
        value = value << 8 | static_cast<unsigned char>(eight[static_cast<std::size_t>(i)]);
    }
    return value;
}

// The smallest encodings of a box, a word, a line and a block: what a count of
// them must leave room for.
constexpr std::size_t boxSize = 4 * 8;
// Text length, confidence and box, so 48 bytes for a word with empty text. These sums must follow
// the layout in Writer::page; one that is too large would make Reader refuse valid pages.
constexpr std::size_t wordSize = 8 + 8 + boxSize;
constexpr std::size_t lineSize = 8 + 8 + boxSize + 8;
constexpr std::size_t blockSize = boxSize + 2 + 8;

} // namespace

void Writer::integer(std::int64_t value) {
    // Negative values travel as two's complement, so -1 is eight 0xFF bytes and Reader's cast
    // restores it.
    littleEndian(bytes_, static_cast<std::uint64_t>(value));
}

void Writer::real(double value) {
    // The bit pattern is sent, not a decimal form, so a value returns exactly, NaN and infinities
    // included.
    littleEndian(bytes_, std::bit_cast<std::uint64_t>(value));
}

void Writer::text(std::string_view value) {
    integer(static_cast<std::int64_t>(value.size()));
    bytes_.append(value);
}

void Writer::page(const TextPage& page) {
    const auto box = [&](const Box& b) {
        real(b.x);
        real(b.y);
        real(b.w);
        real(b.h);
    };
    integer(page.index);
    real(page.width_pt);
    real(page.height_pt);
    integer(page.rotation);
    // A presence byte tells a missing guess from an empty one; the text follows only after a 1.
    byte(page.lang_guess ? 1 : 0);
    if (page.lang_guess) {
        text(*page.lang_guess);
    }
    byte(static_cast<std::uint8_t>(page.source));
    real(page.mean_conf);
    integer(static_cast<std::int64_t>(page.blocks.size()));
    for (const auto& block : page.blocks) {
        box(block.bbox);
        byte(static_cast<std::uint8_t>(block.script));
        byte(static_cast<std::uint8_t>(block.align));
        integer(static_cast<std::int64_t>(block.lines.size()));
        for (const auto& line : block.lines) {
            text(line.text);
            real(line.conf);
            box(line.bbox);
            integer(static_cast<std::int64_t>(line.words.size()));
            for (const auto& word : line.words) {
                text(word.text);
                real(word.conf);
                box(word.bbox);
            }
        }
    }
}

void Writer::rendered(const TextReader::RenderedPage& page) {
    integer(page.image.width);
    integer(page.image.height);
    integer(page.image.channels);
    // The pixels carry no length of their own. Reader derives it as width × height × channels, so
    // the buffer must hold exactly that many bytes or the rotation and rectangles are read from
    // the wrong place.
    bytes_.append(reinterpret_cast<const char*>(page.image.rgb.data()), page.image.rgb.size());
    integer(page.rotation);
    for (const Rect& rect : {page.shown, page.media}) {
        real(rect.x);
        real(rect.y);
        real(rect.width);
        real(rect.height);
    }
}

std::optional<std::string_view> Reader::take(std::size_t count) {
    // Nothing is consumed on failure, and the flag blocks even a later read that would fit. The
    // view returned points into the caller's bytes and lives no longer than they do.
    if (failed_ || count > bytes_.size()) {
        failed_ = true;
        return std::nullopt;
    }
    const auto taken = bytes_.substr(0, count);
    bytes_.remove_prefix(count);
    return taken;
}

std::optional<std::size_t> Reader::count(std::size_t itemSize) {
    const auto value = integer();
    // The negative test comes before the cast, which would turn -1 into a huge count. Dividing the
    // bytes left avoids an overflowing product: with 100 left after the count, 48-byte words allow
    // at most 2.
    if (!value || *value < 0 ||
        static_cast<std::uint64_t>(*value) > bytes_.size() / std::max<std::size_t>(itemSize, 1)) {
        failed_ = true;
        return std::nullopt;
    }
    return static_cast<std::size_t>(*value);
}

std::optional<std::uint8_t> Reader::byte() {
    const auto taken = take(1);
    if (!taken) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>((*taken)[0]);
}

std::optional<std::int64_t> Reader::integer() {
    const auto taken = take(8);
    if (!taken) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(fromLittleEndian(*taken));
}

std::optional<double> Reader::real() {
    const auto taken = take(8);
    if (!taken) {
        return std::nullopt;
    }
    return std::bit_cast<double>(fromLittleEndian(*taken));
}

std::optional<std::string> Reader::text() {
    const auto length = count(1);
    const auto taken = length ? take(*length) : std::nullopt;
    if (!taken) {
        return std::nullopt;
    }
    return std::string(*taken);
}

std::optional<TextPage> Reader::page() {
    const auto box = [&]() -> Box {
        const auto x = real();
        const auto y = real();
        const auto w = real();
        const auto h = real();
        // Dereferencing is sound only because a failed real() sets the flag.
        return failed_ ? Box{} : Box{*x, *y, *w, *h};
    };
    // An enumeration's raw byte, failing beyond its last case.
    const auto enumeration = [&](std::uint8_t last) -> std::uint8_t {
        const auto value = byte();
        if (!value || *value > last) {
            // The byte itself was read successfully, so an out-of-range value has to set the flag
            // here.
            failed_ = true;
            return 0;
        }
        return *value;
    };
    TextPage page;
    // The zeros are placeholders: a failed read has set the flag, and the page is dropped at the
    // end.
    page.index = integer().value_or(0);
    page.width_pt = real().value_or(0);
    page.height_pt = real().value_or(0);
    page.rotation = integer().value_or(0);
    if (byte().value_or(0) != 0) {
        page.lang_guess = text();
    }
    // The bounds given to enumeration must grow with the enums, or new cases are refused.
    page.source = static_cast<TextPage::Source>(enumeration(1));
    page.mean_conf = real().value_or(0);
    const auto blocks = count(blockSize);
    for (std::size_t b = 0; blocks && b < *blocks && !failed_; ++b) {
        TextBlock block;
        block.bbox = box();
        block.script = static_cast<TextBlock::Script>(enumeration(3));
        block.align = static_cast<TextBlock::Align>(enumeration(2));
        const auto lines = count(lineSize);
        // Capped because a line in memory may take more room than its encoding; beyond 1024 the
        // vector grows as lines are actually read.
        block.lines.reserve(std::min<std::size_t>(lines.value_or(0), 1024));
        for (std::size_t l = 0; lines && l < *lines && !failed_; ++l) {
            TextLine line;
            line.text = text().value_or("");
            line.conf = real().value_or(0);
            line.bbox = box();
            const auto words = count(wordSize);
            // A count is only as trustworthy as the bytes that follow it.
            line.words.reserve(std::min<std::size_t>(words.value_or(0), 1024));
            for (std::size_t w = 0; words && w < *words && !failed_; ++w) {
                TextWord word;
                word.text = text().value_or("");
                word.conf = real().value_or(0);
                word.bbox = box();
                line.words.push_back(std::move(word));
            }
            block.lines.push_back(std::move(line));
        }
        page.blocks.push_back(std::move(block));
    }
    // Bytes left over are not an error here; atEnd() tells the caller about them.
    if (failed_) {
        return std::nullopt;
    }
    return page;
}

std::optional<TextReader::RenderedPage> Reader::rendered() {
    TextReader::RenderedPage page;
    const auto width = integer();
    const auto height = integer();
    const auto channels = integer();
    // The order of tests matters: channels is known to be 1 or 3 before it divides, and sides
    // within 32 bits keep their product within 64. A 2 × 2 picture of 3 channels needs 12 bytes;
    // with 11 left, 11 / 3 gives 3, less than 4, and it is refused. The multiplication for take
    // below relies on this.
    if (!width || !height || !channels || *width <= 0 || *height <= 0 ||
        (*channels != 1 && *channels != 3) || *width > std::numeric_limits<std::int32_t>::max() ||
        *height > std::numeric_limits<std::int32_t>::max() ||
        static_cast<std::uint64_t>(*width) * static_cast<std::uint64_t>(*height) >
            bytes_.size() / static_cast<std::uint64_t>(*channels)) {
        failed_ = true;
        return std::nullopt;
    }
    page.image.width = *width;
    page.image.height = *height;
    page.image.channels = *channels;
    const auto pixels = take(static_cast<std::size_t>(*width * *height * *channels));
    if (pixels) {
        page.image.rgb.assign(pixels->begin(), pixels->end());
    }
    page.rotation = integer().value_or(0);
    for (Rect* rect : {&page.shown, &page.media}) {
        rect->x = real().value_or(0);
        rect->y = real().value_or(0);
        rect->width = real().value_or(0);
        rect->height = real().value_or(0);
    }
    if (failed_) {
        return std::nullopt;
    }
    return page;
}

std::string header(Kind kind, std::size_t length) {
    std::string out(1, static_cast<char>(kind));
    littleEndian(out, length);
    return out;
}

Header readHeader(std::string_view nineBytes) {
    // Needs all nine bytes. The kind stays a raw number and the length is unchecked, so both are
    // the caller's to judge.
    return Header{static_cast<std::uint8_t>(nineBytes[0]), fromLittleEndian(nineBytes.substr(1))};
}

} // namespace PdfWorkerWire

} // namespace rz
