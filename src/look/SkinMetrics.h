#pragma once

#include "look/Skin.h"

namespace rz {

// Widths of the main panes, in points.
struct PaneWidths {
    double rail = 0;        // the left sidebar and the left rail columns
    double list = 0;        // the list column of the documents and income screens
    double sourcesList = 0; // the list of the sources screen
    double summary = 0;     // the summary column of the hand-over screen
    double signPanel = 0;   // the side panel of the signing screen
    double page = 0;        // the page preview column of invoice and payout details

    friend bool operator==(const PaneWidths&, const PaneWidths&) = default;
};

// The sizes and switches a skin fixes besides its colours, in points.
struct SkinMetrics {
    double controlRadius = 0; // larger than half a control's height: a capsule
    double paneRadius = 0;
    double cardRadius = 0;
    double rowRadius = 0;
    double paneGap = 0;
    bool panesFloat = false;        // separate floating panes rather than ruled regions
    bool uppercaseLabels = false;   // section labels and kickers in capitals
    bool translucentWindow = false; // a translucent window ground instead of solidGround
    PaneWidths widths;

    static SkinMetrics of(Skin skin);

    friend bool operator==(const SkinMetrics&, const SkinMetrics&) = default;
};

} // namespace rz
