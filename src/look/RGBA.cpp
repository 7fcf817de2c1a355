/*
 * Turns packed hex numbers into colours, blends them and compares their brightness, with contrast
 * built on luminance and luminance on linearized channels.
 */
#include "look/RGBA.h"

#include <algorithm>
#include <cmath>

namespace rz {

namespace {

double linearChannel(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

RGBA RGBA::hex(std::uint32_t rrggbb, double alpha) {
    return {static_cast<double>((rrggbb >> 16) & 0xFF) / 255.0,
            static_cast<double>((rrggbb >> 8) & 0xFF) / 255.0,
            static_cast<double>(rrggbb & 0xFF) / 255.0, alpha};
}

RGBA RGBA::over(const RGBA& background) const {
    // White at opacity 0.25 over black gives 0 * 0.75 + 1 * 0.25 = 0.25 per channel.
    const auto mix = [this](double under, double above) { return under * (1 - a) + above * a; };
    return {mix(background.r, r), mix(background.g, g), mix(background.b, b), 1};
}

double RGBA::luminance() const {
    return 0.2126 * linearChannel(r) + 0.7152 * linearChannel(g) + 0.0722 * linearChannel(b);
}

double RGBA::contrast(const RGBA& first, const RGBA& second) {
    const double one = first.luminance();
    const double two = second.luminance();
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

} // namespace rz
