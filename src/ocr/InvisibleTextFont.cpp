#include "ocr/InvisibleTextFont.h"

#include "ocr/UnicodeText.h"

#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>
#include <vector>

namespace rz {

namespace {

constexpr std::uint16_t unitsPerEm = 1000;
constexpr std::uint16_t advanceUnits = 500; // InvisibleTextFont::advance × unitsPerEm

class BigEndian {
public:
    void u16(std::uint32_t value) {
        bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
        bytes_.push_back(static_cast<char>(value & 0xFF));
    }
    void u32(std::uint32_t value) {
        u16(value >> 16);
        u16(value & 0xFFFF);
    }
    void zeros(std::size_t count) { bytes_.append(count, '\0'); }
    void raw(std::string_view data) { bytes_.append(data); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

std::uint32_t checksum(std::string_view table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const auto byte = i + j < table.size() ? static_cast<unsigned char>(table[i + j]) : 0;
            word = (word << 8) | byte;
        }
        sum += word;
    }
    return sum;
}

std::string headTable() {
    BigEndian t;
    t.u32(0x00010000); // version
    t.u32(0x00010000); // font revision
    t.u32(0);          // checksum adjustment, set once the whole font is known
    t.u32(0x5F0F3CF5); // magic number
    t.u16(0x0003);     // baseline and left side bearing at zero
    t.u16(unitsPerEm);
    t.zeros(16); // created and modified
    t.u16(0);    // x min
    t.u16(0);    // y min
    t.u16(advanceUnits);
    t.u16(unitsPerEm);
    t.u16(0); // mac style
    t.u16(3); // lowest readable size
    t.u16(2); // font direction hint
    t.u16(0); // short glyph offsets
    t.u16(0); // glyph data format
    return t.bytes();
}

std::string hheaTable() {
    BigEndian t;
    t.u32(0x00010000);
    t.u16(unitsPerEm); // ascender
    t.u16(0);          // descender
    t.u16(0);          // line gap
    t.u16(advanceUnits);
    t.u16(0); // min left side bearing
    t.u16(0); // min right side bearing
    t.u16(0); // x max extent
    t.u16(1); // caret slope rise
    t.u16(0); // caret slope run
    t.u16(0); // caret offset
    t.zeros(8);
    t.u16(0); // metric data format
    t.u16(1); // horizontal metrics
    return t.bytes();
}

std::string maxpTable() {
    BigEndian t;
    t.u32(0x00010000);
    t.u16(1); // glyphs
    t.zeros(8);
    t.u16(1); // zones
    t.zeros(16);
    return t.bytes();
}

std::string hmtxTable() {
    BigEndian t;
    t.u16(advanceUnits);
    t.u16(0);
    return t.bytes();
}

// The one glyph: no contours, no instructions.
std::string glyfTable() {
    BigEndian t;
    t.u16(0);   // contours
    t.zeros(8); // bounding box
    t.u16(0);   // instruction length
    return t.bytes();
}

std::string locaTable() {
    BigEndian t;
    t.u16(0);
    t.u16(glyfTable().size() / 2);
    return t.bytes();
}

// Windows Unicode map with only the closing segment: every character shows
// the empty glyph.
std::string cmapTable() {
    BigEndian t;
    t.u16(0); // version
    t.u16(1); // tables
    t.u16(3); // Windows
    t.u16(1); // Unicode BMP
    t.u32(12);
    t.u16(4);  // format
    t.u16(24); // length
    t.u16(0);  // language
    t.u16(2);  // segments × 2
    t.u16(2);  // search range
    t.u16(0);  // entry selector
    t.u16(0);  // range shift
    t.u16(0xFFFF);
    t.u16(0); // reserved
    t.u16(0xFFFF);
    t.u16(1); // delta: 0xFFFF + 1 wraps to glyph 0
    t.u16(0);
    return t.bytes();
}

std::string postTable() {
    BigEndian t;
    t.u32(0x00030000); // no glyph names
    t.u32(0);          // italic angle
    t.u16(static_cast<std::uint16_t>(-100));
    t.u16(50);
    t.u32(1); // fixed pitch
    t.zeros(16);
    return t.bytes();
}

std::string cmapToUnicode() {
    // Every code stands for the UTF-16 unit of the same value; surrogates are
    // never written, so their rows are left out.
    std::vector<unsigned> rows;
    for (unsigned high = 0; high <= 0xFF; ++high) {
        if (high < 0xD8 || high > 0xDF) {
            rows.push_back(high);
        }
    }
    std::string cmap = "/CIDInit /ProcSet findresource begin\n"
                       "12 dict begin\n"
                       "begincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n"
                       "/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (std::size_t start = 0; start < rows.size(); start += 100) {
        const auto end = std::min(rows.size(), start + 100);
        cmap += fmt::format("{} beginbfrange\n", end - start);
        for (std::size_t i = start; i < end; ++i) {
            cmap += fmt::format("<{0:02X}00> <{0:02X}FF> <{0:02X}00>\n", rows[i]);
        }
        cmap += "endbfrange\n";
    }
    cmap += "endcmap\n"
            "CMapName currentdict /CMap defineresource pop\n"
            "end\n"
            "end\n";
    return cmap;
}

// A word in the order its characters stand on the page, left to right.
// Text extraction reads a right-to-left word from right to left, so an Arabic
// word drawn in this order comes back in its own order.
std::string visualOrder(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
    if (!bidi) {
        return std::string(text);
    }
    ubidi_setPara(bidi.get(), unicode.getBuffer(), unicode.length(), UBIDI_DEFAULT_LTR, nullptr,
                  &status);
    if (U_FAILURE(status) || ubidi_getDirection(bidi.get()) == UBIDI_LTR) {
        return std::string(text);
    }
    icu::UnicodeString visual;
    const auto length = ubidi_getProcessedLength(bidi.get());
    auto* buffer = visual.getBuffer(length);
    const auto written = ubidi_writeReordered(bidi.get(), buffer, length, 0, &status);
    visual.releaseBuffer(U_SUCCESS(status) ? written : 0);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string result;
    visual.toUTF8String(result);
    return result;
}

} // namespace

namespace InvisibleTextFont {

std::string trueType() {
    // Tables in the ascending tag order the directory requires.
    const std::array<std::pair<std::string_view, std::string>, 8> tables{{
        {"cmap", cmapTable()},
        {"glyf", glyfTable()},
        {"head", headTable()},
        {"hhea", hheaTable()},
        {"hmtx", hmtxTable()},
        {"loca", locaTable()},
        {"maxp", maxpTable()},
        {"post", postTable()},
    }};
    BigEndian directory;
    directory.u32(0x00010000);
    directory.u16(tables.size());
    directory.u16(128); // search range: 8 tables × 16
    directory.u16(3);   // entry selector: log2(8)
    directory.u16(0);   // range shift
    std::size_t offset = 12 + 16 * tables.size();
    std::string body;
    std::size_t headOffset = 0;
    for (const auto& [tag, table] : tables) {
        directory.raw(tag);
        directory.u32(checksum(table));
        directory.u32(static_cast<std::uint32_t>(offset));
        directory.u32(static_cast<std::uint32_t>(table.size()));
        if (tag == "head") {
            headOffset = offset;
        }
        std::string padded = table;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        body += padded;
        offset += padded.size();
    }
    std::string font = directory.bytes() + body;
    const std::uint32_t adjustment = 0xB1B0AFBA - checksum(font);
    for (std::size_t i = 0; i < 4; ++i) {
        font[headOffset + 8 + i] = static_cast<char>((adjustment >> (24 - 8 * i)) & 0xFF);
    }
    return font;
}

std::string toUnicode() {
    return cmapToUnicode();
}

std::string hexCodes(std::string_view text, std::size_t& count) {
    std::string hex = "<";
    count = 0;
    forEachScalar(visualOrder(text), [&](UChar32 scalar) {
        if (scalar > 0xFFFF || scalar < 0x20 || (scalar >= 0x7F && scalar < 0xA0)) {
            scalar = 0xFFFD;
        }
        hex += fmt::format("{:04X}", static_cast<unsigned>(scalar));
        ++count;
    });
    hex += ">";
    return hex;
}

} // namespace InvisibleTextFont

} // namespace rz
