#pragma once

#include "core/RawValue.h"
#include "ocr/Box.h"
#include "ocr/TextDocument.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// Where a box lies on its page, in words a screen reader can say: the page,
// the vertical and horizontal third, and the printed label beside or above it.
// Pure functions over values: any thread.
namespace Anchors {

enum class Vertical { upper, middle, lower };
enum class Horizontal { left, centre, right };

struct Anchor {
    // Counted from 1.
    std::int64_t page = 1;
    Vertical vertical = Vertical::middle;
    Horizontal horizontal = Horizontal::centre;
    // At most 40 characters plus an ellipsis.
    std::optional<std::string> label;

    bool operator==(const Anchor&) const = default;
};

Anchor describe(const Box& box, const TextPage& page);

// The lettered words just left of the box on its row (the four nearest), or
// else the nearest line less than 24 points above it that overlaps it
// horizontally; cleaned. Nothing when neither gives a label.
std::optional<std::string> label(const Box& near, const TextPage& page);

// Spaces, tabs, colons, full stops, hyphens and dashes trimmed from both ends;
// nothing when no letter is left; longer than 40 characters: the first 40 and
// "…".
std::optional<std::string> clean(std::string_view text);

} // namespace Anchors

std::string_view toRaw(Anchors::Vertical vertical);
std::string_view toRaw(Anchors::Horizontal horizontal);

template <>
std::optional<Anchors::Vertical> fromRaw<Anchors::Vertical>(std::string_view raw);
template <>
std::optional<Anchors::Horizontal> fromRaw<Anchors::Horizontal>(std::string_view raw);

template <>
std::span<const Anchors::Vertical> allCases<Anchors::Vertical>();
template <>
std::span<const Anchors::Horizontal> allCases<Anchors::Horizontal>();

} // namespace rz

// Hashed by their raw texts.
template <>
struct std::hash<rz::Anchors::Vertical> {
    std::size_t operator()(rz::Anchors::Vertical value) const noexcept {
        return std::hash<std::string_view>{}(rz::toRaw(value));
    }
};
template <>
struct std::hash<rz::Anchors::Horizontal> {
    std::size_t operator()(rz::Anchors::Horizontal value) const noexcept {
        return std::hash<std::string_view>{}(rz::toRaw(value));
    }
};
template <>
struct std::hash<rz::Anchors::Anchor> {
    std::size_t operator()(const rz::Anchors::Anchor& anchor) const noexcept;
};
