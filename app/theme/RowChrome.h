#pragma once

#include "theme/KitStyle.h"

namespace rz {

// The separator a list row draws below itself in the paper skin.
enum class RowRule { light, strong, none };

// The surroundings of one list row: the padding around its content, what is
// drawn behind it when selected, and the line under it.
struct RowChromeLook {
    // Between the content and the selection background (or plate).
    double contentPaddingH = 0;
    double contentPaddingV = 0;
    // Between the selection plate and the row's edges (glass rows are inset).
    double insetH = 0;
    double insetV = 0;
    // Paper: the flat fill of a selected row, edge to edge.
    PaletteRole background = nullptr;
    // Glass: the rounded plate behind a selected row.
    bool plate = false;
    double plateRadius = 0;
    // The line along the bottom edge, one point thick; none draws no line.
    PaletteRole separator = nullptr;
};

RowChromeLook rowChromeLook(Skin skin, bool selected, RowRule rule, bool compact);

} // namespace rz
