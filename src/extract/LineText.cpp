#include "extract/LineText.h"

#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rz::Extractor {

std::string labelPattern(std::string_view alternatives) {
    return "(?<![\\p{L}])(?:" + std::string(alternatives) + ")(?![\\p{L}])";
}

bool levelWith(const ExLine& one, const ExLine& other) {
    return std::fabs(one.bbox.midY() - other.bbox.midY()) <
           0.6 * std::max(one.bbox.h, other.bbox.h);
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::string_view> characters = rz::characters(text);
    if (characters.size() <= count) {
        return text;
    }
    return text.substr(0, static_cast<std::size_t>(characters[count].data() - text.data()));
}

std::string_view lastCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::string_view> characters = rz::characters(text);
    if (characters.size() <= count) {
        return text;
    }
    const std::string_view first = characters[characters.size() - count];
    return text.substr(static_cast<std::size_t>(first.data() - text.data()));
}

bool sameRow(const ExLine& one, const ExLine& other) {
    return one.page == other.page && levelWith(one, other);
}

} // namespace rz::Extractor
