#pragma once

#include "look/Palette.h"
#include "look/Skin.h"

namespace rz {

// A colour role of the current palette; none draws nothing (clear).
using PaletteRole = RGBA Palette::*;

// The weights the components ask the theme's fonts for.
enum class FontWeight { regular, medium, semibold };

// Which of the theme's two text faces: proportional or monospaced.
enum class FontFace { sans, mono };

// A text's face, size, weight and extra letter spacing, in points; shown in
// capitals when `uppercase`.
struct TextStyle {
    FontFace face = FontFace::sans;
    double size = 13;
    FontWeight weight = FontWeight::regular;
    double tracking = 0;
    bool uppercase = false;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A drop shadow straight down: a role at an opacity, blurred by `radius`.
struct Shadow {
    PaletteRole colour = nullptr;
    double opacity = 1;
    double radius = 0;
    double down = 0;

    friend bool operator==(const Shadow&, const Shadow&) = default;
};

} // namespace rz
