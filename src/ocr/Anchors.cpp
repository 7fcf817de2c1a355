#include "ocr/Anchors.h"

#include "ocr/HashCombine.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>
#include <utility>
#include <vector>

namespace rz {
namespace {

constexpr auto verticals = rawTextCases<Anchors::Vertical>({
    {Anchors::Vertical::upper, "upper"},
    {Anchors::Vertical::middle, "middle"},
    {Anchors::Vertical::lower, "lower"},
});
constexpr auto horizontals = rawTextCases<Anchors::Horizontal>({
    {Anchors::Horizontal::left, "left"},
    {Anchors::Horizontal::centre, "centre"},
    {Anchors::Horizontal::right, "right"},
});

constexpr std::size_t maxLabelCharacters = 40;
constexpr std::size_t maxLabelWords = 4;
// A word may reach this far into the box and still stand left of it.
constexpr double leftSlack = 2;
constexpr double minRowTolerance = 4;
constexpr double maxDistanceAbove = 24;

bool hasLetter(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar) { found = found || u_isalpha(scalar); });
    return found;
}

bool isTrimmed(UChar32 scalar) {
    return scalar == ' ' || scalar == ':' || scalar == '.' || scalar == '-' || scalar == '\t' ||
           scalar == 0x2013 || scalar == 0x2014;
}

// The byte length of the scalar that starts at `offset` (1 for a malformed byte).
std::size_t scalarLengthAt(std::string_view text, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto next = static_cast<int32_t>(offset);
    U8_FWD_1(bytes, next, static_cast<int32_t>(text.size()));
    return static_cast<std::size_t>(next) - offset;
}

std::string_view trimmedForAnchor(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = scalarLengthAt(text, 0);
        if (!isTrimmed(firstScalar(text.substr(0, length)))) {
            break;
        }
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        auto start = static_cast<int32_t>(text.size());
        U8_BACK_1(bytes, 0, start);
        const auto from = static_cast<std::size_t>(start);
        if (!isTrimmed(firstScalar(text.substr(from)))) {
            break;
        }
        text.remove_suffix(text.size() - from);
    }
    return text;
}

std::optional<std::string> labelOnRow(const Box& box, const std::vector<TextLine>& lines) {
    const double tolerance = box.h >= minRowTolerance ? box.h : minRowTolerance;
    std::vector<const TextWord*> before;
    for (const TextLine& line : lines) {
        if (std::abs(line.bbox.midY() - box.midY()) >= tolerance) {
            continue;
        }
        for (const TextWord& word : line.words) {
            if (word.bbox.maxX() <= box.minX() + leftSlack && hasLetter(word.text)) {
                before.push_back(&word);
            }
        }
    }
    if (before.empty()) {
        return std::nullopt;
    }
    std::stable_sort(before.begin(), before.end(), [](const TextWord* a, const TextWord* b) {
        return a->bbox.minX() < b->bbox.minX();
    });
    const std::size_t first = before.size() > maxLabelWords ? before.size() - maxLabelWords : 0;
    std::string joined;
    for (std::size_t i = first; i < before.size(); ++i) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += before[i]->text;
    }
    return Anchors::clean(joined);
}

std::optional<std::string> labelAbove(const Box& box, const std::vector<TextLine>& lines) {
    const TextLine* nearest = nullptr;
    for (const TextLine& line : lines) {
        const double gap = line.bbox.minY() - box.maxY();
        const bool overlaps = line.bbox.minX() < box.maxX() && line.bbox.maxX() > box.minX();
        if (gap > 0 && gap < maxDistanceAbove && overlaps &&
            (nearest == nullptr || line.bbox.minY() < nearest->bbox.minY())) {
            nearest = &line;
        }
    }
    if (nearest == nullptr) {
        return std::nullopt;
    }
    return Anchors::clean(nearest->text);
}

} // namespace

namespace Anchors {

Anchor describe(const Box& box, const TextPage& page) {
    Anchor anchor;
    anchor.page = page.index + 1;

    const double fx = page.width_pt > 0 ? box.midX() / page.width_pt : 0.5;
    anchor.horizontal = fx < 1.0 / 3   ? Horizontal::left
                        : fx > 2.0 / 3 ? Horizontal::right
                                       : Horizontal::centre;
    if (page.height_pt > 0) {
        const double fy = box.midY() / page.height_pt;
        anchor.vertical = fy > 2.0 / 3   ? Vertical::upper
                          : fy < 1.0 / 3 ? Vertical::lower
                                         : Vertical::middle;
    } else {
        anchor.vertical = Vertical::middle;
    }
    anchor.label = label(box, page);
    return anchor;
}

std::optional<std::string> label(const Box& near, const TextPage& page) {
    const std::vector<TextLine> lines = page.lines();
    if (auto onRow = labelOnRow(near, lines)) {
        return onRow;
    }
    return labelAbove(near, lines);
}

std::optional<std::string> clean(std::string_view text) {
    const std::string_view kept = trimmedForAnchor(text);
    if (!hasLetter(kept)) {
        return std::nullopt;
    }
    const std::vector<std::string_view> characters = rz::characters(kept);
    if (characters.size() <= maxLabelCharacters) {
        return std::string(kept);
    }
    const std::string_view last = characters[maxLabelCharacters - 1];
    const auto end = static_cast<std::size_t>(last.data() + last.size() - kept.data());
    return std::string(kept.substr(0, end)) + "\u2026";
}

} // namespace Anchors

RZ_RAW_TEXT_CASES(Anchors::Vertical, verticals);
RZ_RAW_TEXT_CASES(Anchors::Horizontal, horizontals);

} // namespace rz

std::size_t
std::hash<rz::Anchors::Anchor>::operator()(const rz::Anchors::Anchor& anchor) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(anchor.page);
    rz::hashCombine(seed, anchor.vertical);
    rz::hashCombine(seed, anchor.horizontal);
    rz::hashCombine(seed, anchor.label);
    return seed;
}
