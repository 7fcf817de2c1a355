// Lines of any document text pass through the date parser in both orders:
// nothing may crash, every token must point at its own characters, tokens of
// a line must not overlap, and neither the order the lines show nor a name
// looked up alone may crash either.
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t maxInput = 1 << 14;

std::vector<rz::ExLine> linesOf(std::string_view text) {
    std::vector<rz::ExLine> lines;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < 64) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const rz::TextLine line{
            std::string(text.substr(start, end - start)), 1, rz::Box{0, 0, 100, 10}, {}};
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > maxInput) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<rz::ExLine> lines = linesOf(text);

    for (const auto order : {rz::DateParser::Order::dayFirst, rz::DateParser::Order::monthFirst}) {
        const auto tokens = rz::DateParser::find(lines, order);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const rz::DateToken& token = tokens[i];
            check(!token.range.empty() && token.range.end <= token.line->text.size());
            check(rz::LocalDate::fromIso(token.date.iso()) == token.date);
            for (std::size_t j = 0; j < i; ++j) {
                check(tokens[j].line->index != token.line->index ||
                      !tokens[j].range.overlaps(token.range));
            }
            (void)token.box();
        }
    }
    (void)rz::DateParser::orderShown(lines);
    (void)rz::DateParser::make(1, text, 2024);
    return 0;
}
