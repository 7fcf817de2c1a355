#pragma once

#include "theme/KitStyle.h"

namespace rz {

// The three kinds of the standard button.
enum class ButtonKind { primary, accent, secondary };

// What the pointer and the press do to a control.
struct ControlState {
    bool hovered = false;
    bool pressed = false;
    bool enabled = true;
};

// The standard button at one height, in one state.
struct ButtonLook {
    double height = 0;
    double radius = 0;
    double paddingH = 0;
    TextStyle text;
    PaletteRole foreground = nullptr;
    // The face; with a top role it is a gradient from `fillTop` at the top to
    // `fill` at the bottom.
    PaletteRole fill = nullptr;
    PaletteRole fillTop = nullptr;
    // One point, centred on the outline; none draws no border.
    PaletteRole border = nullptr;
    Shadow shadow;
    // The whole button, shadow included: pressed and disabled.
    double opacity = 1;
    // The pointing hand while hovered.
    bool pointingHand = true;
};

ButtonLook paperButtonLook(Skin skin, ButtonKind kind, double height, ControlState state);

// The plate that text-like controls show under the pointer.
struct HoverPlateLook {
    bool visible = false;
    // The plate reaches this far beyond the content on every side.
    double inset = 0;
    double radius = 0;
    PaletteRole fill = &Palette::plate;
    double opacity = 0.7;
    bool pointingHand = true;
};

HoverPlateLook hoverPlateLook(Skin skin, double inset, double cornerRadius, ControlState state);

// Text-like controls (links, plain text buttons, paper bar buttons) fade while
// pressed.
double textControlOpacity(bool pressed);

// A title-bar button: plain text with a hover plate (paper secondary), or the
// standard button at the bar's height.
struct BarButtonLook {
    bool plainText = false;
    // The plain look.
    TextStyle text;
    HoverPlateLook plate;
    double opacity = 1;
    // The standard look.
    ButtonLook button;
};

BarButtonLook barButtonLook(Skin skin, ButtonKind kind, ControlState state);

// The label of a title-bar menu, drawn to match the bar's buttons. It has two
// looks: secondary, and everything else drawn as primary.
struct BarMenuLabelLook {
    double height = 0;
    double radius = 0;
    double paddingH = 14;
    TextStyle text;
    PaletteRole foreground = nullptr;
    PaletteRole fill = nullptr;
    Shadow shadow;
};

BarMenuLabelLook barMenuLabelLook(Skin skin, ButtonKind kind);

// A small text link. The caller's own colour, when it gives one, replaces
// the role `colour`.
struct LinkLook {
    TextStyle text;
    // The link colour when active; textSecondary when not.
    PaletteRole colour = nullptr;
    bool useOwnColour = false;
    bool underline = false;
    double paddingBottom = 2;
    double opacity = 1;
    HoverPlateLook plate;
};

LinkLook underlineLinkLook(Skin skin, bool active, bool hasOwnColour, ControlState state);

// The corner radius of a plain text button's hover plate.
double plainTextButtonPlateRadius(double inset);

} // namespace rz
