#pragma once

#include <algorithm>
#include <cmath>

namespace rz {

// Confidences are doubles from 0 to 1, but the extractor's rules compare them
// against exact boundaries (0.95 passes a 0.95 threshold, a difference of 0.05
// is still "within 0.05"). Sums such as 0.97 - 0.02 land a hair beside the
// literal in binary, so every comparison goes through these functions, which
// treat values closer than `tolerance` as equal, and every adjustment rounds
// to a fixed grid so that stored values carry no binary noise.
namespace Confidence {

// Far below the finest step any rule uses (0.0001) and far above the error of
// a few additions of doubles near 1.
inline constexpr double tolerance = 1e-9;

inline bool isBelow(double value, double bound) {
    return value < bound - tolerance;
}
inline bool isAtMost(double value, double bound) {
    return value <= bound + tolerance;
}
inline bool isAtLeast(double value, double bound) {
    return value >= bound - tolerance;
}
inline bool isSame(double value, double other) {
    return std::fabs(value - other) <= tolerance;
}
// Strictly greater by more than the tolerance.
inline bool isAbove(double value, double bound) {
    return value > bound + tolerance;
}

// The value rounded to millionths, the grid every computed confidence lies on.
inline double rounded(double value) {
    return std::round(value * 1e6) / 1e6;
}

// value + delta on the grid, kept within 0 and 1.
inline double adjusted(double value, double delta) {
    return std::clamp(rounded(value + delta), 0.0, 1.0);
}

} // namespace Confidence
} // namespace rz
