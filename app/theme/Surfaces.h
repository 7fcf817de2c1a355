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

} // namespace rz
