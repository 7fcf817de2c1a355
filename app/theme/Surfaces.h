#pragma once

#include "theme/KitStyle.h"

#include <QString>

namespace rz {

// A hairline between panes, rows and sections.
struct RuleLook {
    // None: the caller's own colour.
    PaletteRole colour = nullptr;
    double thickness = 1;
};

RuleLook ruleLook(Skin skin, bool hasOwnColour);

// A warning's text as it is drawn: its first sentence emphasised (up to and
// including the first ". "), the rest in the regular weight.
struct WarningSplit {
    QString head;
    QString tail;

    friend bool operator==(const WarningSplit&, const WarningSplit&) = default;
};

WarningSplit splitWarning(const QString& text);

// The tinted warning box.
struct WarningNoteLook {
    TextStyle head;
    TextStyle tail;
    double radius = 0;
    double paddingH = 14;
    double paddingV = 11;
    double spacing = 12;
    double lineSpacing = 2;
};

WarningNoteLook warningNoteLook(Skin skin);

// The width of the strip that keeps content clear of the window's own buttons
// when the interface language runs the other way from the application's
// layout; 0 when they agree.
double windowButtonsClearance(const QString& languageCode, bool applicationRightToLeft);

// The window ground: translucent only for a skin whose window is, and only
// while transparency is not reduced.
struct WindowGroundLook {
    bool translucent = false;
    PaletteRole fill = &Palette::solidGround;
};

WindowGroundLook windowGroundLook(Skin skin, bool reduceTransparency);

// What stands between two panes side by side: a clear gap where panes float,
// a vertical rule (the skin's own) where they touch.
struct PaneGapLook {
    bool gap = false;
    double width = 0;
    RuleLook rule;
};

PaneGapLook paneGapLook(Skin skin);

// A surface that floats over the window (a popup menu, a sheet, a tooltip):
// always on an opaque ground, since a translucent skin's grounds would let the
// sidebar and the banners print through its words.
struct PopupLook {
    PaletteRole fill = &Palette::solidGround;
    PaletteRole border = &Palette::rule;
    PaletteRole text = &Palette::text;
    double radius = 0;
};

PopupLook popupLook(Skin skin);

// A popup menu: its card, and its items with the title at the start and the
// shortcut at the far end, at least `shortcutGap` apart. The menu is as wide
// as its widest item, never narrower than `minimumWidth`. A disabled item is
// faded as a disabled button is.
struct MenuLook {
    PopupLook card;
    double padding = 4;
    double minimumWidth = 160;
    double itemPaddingH = 12;
    double itemPaddingV = 5;
    double itemRadius = 0;
    double spacing = 8;
    double shortcutGap = 32;
    double arrowSize = 10;
    TextStyle title;
    TextStyle shortcut;
    PaletteRole shortcutColour = &Palette::textSecondary;
    PaletteRole highlight = &Palette::selection;
    double disabledOpacity = 0.35;
};

MenuLook menuLook(Skin skin);

} // namespace rz
