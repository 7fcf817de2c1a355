// Lines of any document text, valid UTF-8 or not, pass through the extraction
// lines and the amount parser: nothing may crash, every token must point at
// its own characters, and its value must carry no more decimals than printed.
#include "ocr/AmountParser.h"
#include "ocr/ExLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns the input into positioned lines and words, checks the word ranges that ExLine::make
// derives, and then checks each token the amount parser finds against the line it points to. After
// that the parser's separate steps run directly on the unsplit input, with ranges that need not
// fit any word. Input above this bound of 16384 bytes is skipped.
constexpr std::size_t maxInput = 1 << 14;

std::vector<rz::ExLine> linesOf(std::string_view text) {
    std::vector<rz::ExLine> lines;
    std::size_t start = 0;
    // The <= lets a final empty line through: "a\n" gives "a" and "", and empty input gives one
    // empty line. Text after the 64th line is left out here but still reaches the direct calls at
    // the end.
    while (start <= text.size() && lines.size() < 64) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view row = text.substr(start, end - start);
        rz::TextLine line{std::string(row), 0.9, rz::Box{0, 0, 100, 10}, {}};
        double x = 0;
        // Two spaces in a row produce an empty word, so "1  2" gives "1", "" and "2", and an empty
        // row gives one empty word.
        for (std::size_t from = 0; from <= row.size();) {
            std::size_t to = row.find(' ', from);
            if (to == std::string_view::npos) {
                to = row.size();
            }
            line.words.push_back(
                rz::TextWord{std::string(row.substr(from, to - from)), 0.9, rz::Box{x, 0, 5, 10}});
            // Words are 5 wide and start 6 apart, which leaves a gap of 1 between their boxes
            // whatever their text length.
            x += 6;
            from = to + 1;
        }
        lines.push_back(rz::ExLine::make(0, static_cast<std::int64_t>(lines.size()), line));
        start = end + 1;
    }
    return lines;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::size_t fractionDigits(const std::string& plain) {
    // For "12.50" the point is at 2 and the size is 5, which gives 2 digits; text without a point
    // gives 0.
    const std::size_t point = plain.find('.');
    return point == std::string::npos ? 0 : plain.size() - point - 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > maxInput) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<rz::ExLine> lines = linesOf(text);

    for (const rz::ExLine& line : lines) {
        std::size_t previousEnd = 0;
        for (const auto& word : line.wordRanges) {
            // Word ranges must run in order without overlapping and stay inside the line's text;
            // touching ranges are allowed.
            check(word.range.start >= previousEnd && word.range.end <= line.text.size());
            previousEnd = word.range.end;
        }
    }

    for (const rz::AmountToken& token : rz::AmountParser::find(lines)) {
        check(!token.range.empty() && token.range.end <= token.line->text.size());
        check(token.raw == token.range.of(token.line->text));
        check(token.decimals >= 0);
        // The written value may show fewer fraction digits than the token's count, but not more.
        check(fractionDigits(token.plain()) <= static_cast<std::size_t>(token.decimals));
        (void)token.box();
    }

    // The pieces on their own, on the raw input and on arbitrary ranges of it.
    for (const auto locale : {rz::AmountParser::Locale::dot, rz::AmountParser::Locale::comma,
                              rz::AmountParser::Locale::unknown}) {
        if (const auto parsed = rz::AmountParser::parse(text, locale)) {
            check(fractionDigits(parsed->first.text()) <= static_cast<std::size_t>(parsed->second));
        }
    }
    // For 10 bytes this is 3 to 7. It takes no account of character boundaries, so it can begin or
    // end inside a multi-byte character. The last call goes further, with a range wholly past the
    // end of the text.
    const rz::TextRange range{size / 3, size - size / 3};
    (void)rz::AmountParser::looksLikeDate(text, range);
    (void)rz::AmountParser::currencyNear(text, range);
    (void)rz::AmountParser::currencyNear(text, rz::TextRange{size + 5, size + 9});
    return 0;
}
