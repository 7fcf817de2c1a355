#include "theme/ButtonStyles.h"

#include "look/SkinMetrics.h"

#include <algorithm>

namespace rz {

namespace {

PaletteRole buttonFill(Skin skin, ButtonKind kind, bool hovered) {
    switch (kind) {
    case ButtonKind::primary:
        return hovered ? &Palette::primaryHover : &Palette::primary;
    case ButtonKind::accent:
        return hovered ? &Palette::accentHover : &Palette::accent;
    case ButtonKind::secondary:
        if (hovered) {
            return &Palette::selection;
        }
        return skin == Skin::glass ? &Palette::field : nullptr;
    }
    return nullptr;
}

PaletteRole buttonForeground(ButtonKind kind) {
    switch (kind) {
    case ButtonKind::primary:
        return &Palette::onPrimary;
    case ButtonKind::accent:
        return &Palette::onAccent;
    case ButtonKind::secondary:
        return &Palette::text;
    }
    return &Palette::text;
}

} // namespace

ButtonLook paperButtonLook(Skin skin, ButtonKind kind, double height, ControlState state) {
    const bool glass = skin == Skin::glass;
    const bool secondary = kind == ButtonKind::secondary;
    // A disabled button keeps its resting face under the pointer.
    const bool hovered = state.hovered && state.enabled;

    ButtonLook look;
    look.height = height;
    look.radius = std::min(height / 2, SkinMetrics::of(skin).controlRadius);
    look.paddingH = secondary ? 14 : 16;
    const FontWeight weight = secondary ? FontWeight::regular
                              : glass   ? FontWeight::semibold
                                        : FontWeight::medium;
    look.text = {FontFace::sans, 13, weight, 0, false};
    look.foreground = buttonForeground(kind);
    look.fill = buttonFill(skin, kind, hovered);
    if (glass && !secondary && !hovered) {
        // The accent button starts from the same top as the primary one: the
        // palette has no top role of its own for the accent.
        look.fillTop = &Palette::primaryTop;
    }
    if (glass) {
        look.border = &Palette::edge;
    } else if (secondary) {
        look.border = &Palette::edgeStrong;
    }
    if (glass) {
        look.shadow =
            secondary ? Shadow{&Palette::shadow, 1, 1, 1} : Shadow{&Palette::primary, 0.35, 3, 2};
    }
    // A disabled paper button of a filled kind still says what it would do
    // ("Close October…" before the month ends): faded less, its words stay
    // readable on its fill, dark ink on light and light on dark alike.
    const double disabledOpacity = !glass && !secondary ? 0.55 : 0.35;
    look.opacity = (state.pressed ? 0.75 : 1) * (state.enabled ? 1 : disabledOpacity);
    look.pointingHand = state.enabled;
    return look;
}

HoverPlateLook hoverPlateLook(Skin skin, double inset, double cornerRadius, ControlState state) {
    HoverPlateLook look;
    look.visible = state.hovered && state.enabled;
    look.inset = inset;
    look.radius = skin == Skin::glass ? std::max(8.0, cornerRadius) : cornerRadius;
    look.pointingHand = state.enabled;
    return look;
}

double textControlOpacity(bool pressed) {
    return pressed ? 0.7 : 1;
}

BarButtonLook barButtonLook(Skin skin, ButtonKind kind, ControlState state) {
    BarButtonLook look;
    if (skin == Skin::paper && kind == ButtonKind::secondary) {
        look.plainText = true;
        look.text = {FontFace::sans, 13, FontWeight::regular, 0, false};
        look.plate = hoverPlateLook(skin, 6, 3, state);
        // Dimmed like every other disabled button, so a bar button that
        // cannot act does not look as if it could.
        look.opacity = textControlOpacity(state.pressed) * (state.enabled ? 1 : 0.35);
        return look;
    }
    look.button = paperButtonLook(skin, kind, skin == Skin::paper ? 32 : 30, state);
    return look;
}

BarMenuLabelLook barMenuLabelLook(Skin skin, ButtonKind kind) {
    const bool glass = skin == Skin::glass;
    const bool secondary = kind == ButtonKind::secondary;
    BarMenuLabelLook look;
    look.height = glass ? 30 : 32;
    look.radius = glass ? 15 : 3;
    look.text = {FontFace::sans, 13, secondary ? FontWeight::regular : FontWeight::medium, 0,
                 false};
    look.foreground = secondary ? &Palette::text : &Palette::onPrimary;
    if (secondary) {
        look.fill = glass ? &Palette::field : nullptr;
    } else {
        look.fill = &Palette::primary;
    }
    look.shadow = Shadow{glass ? &Palette::shadow : nullptr, 1, 1, 1};
    return look;
}

LinkLook underlineLinkLook(Skin skin, bool active, bool hasOwnColour, ControlState state) {
    LinkLook look;
    look.text = {FontFace::sans, 12, FontWeight::regular, 0, false};
    // A link that does nothing never looks as if it would: disabled reads
    // as inactive, whatever the caller's colour.
    active = active && state.enabled;
    if (!active) {
        look.colour = &Palette::textSecondary;
    } else if (hasOwnColour) {
        look.useOwnColour = true;
    } else {
        look.colour = skin == Skin::glass ? &Palette::link : &Palette::text;
    }
    look.underline = active && skin == Skin::paper;
    look.opacity = textControlOpacity(state.pressed);
    look.plate = hoverPlateLook(skin, 4, 3, state);
    return look;
}

double plainTextButtonPlateRadius(double inset) {
    return inset > 0 ? 3 : 0;
}

} // namespace rz
