#pragma once

#include <cstdint>

namespace rz {

// One sRGB colour as four channels from 0 to 1; `a` is the opacity.
struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    // From RRGGBB and an opacity: every channel an exact multiple of 1/255.
    static RGBA hex(std::uint32_t rrggbb, double alpha = 1);
    static RGBA white(double opacity = 1) { return {1, 1, 1, opacity}; }
    static RGBA black(double opacity = 1) { return {0, 0, 0, opacity}; }
    static constexpr RGBA clear() { return {0, 0, 0, 0}; }

    // This colour composited over `background`; the result is opaque and the
    // background's own opacity plays no part.
    RGBA over(const RGBA& background) const;

    // Relative luminance as the web accessibility guidelines define it
    // (opacity not used).
    double luminance() const;

    // The contrast ratio of two colours, 1 to 21, the same in either order.
    static double contrast(const RGBA& first, const RGBA& second);

    friend bool operator==(const RGBA&, const RGBA&) = default;
};

} // namespace rz
