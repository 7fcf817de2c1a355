/*
 * Supplies one complete set of sizes, switches and pane widths per skin, built afresh on each call
 * and returned by value, so callers share no state.
 */
#include "look/SkinMetrics.h"

namespace rz {

SkinMetrics SkinMetrics::of(Skin skin) {
    // Any skin other than paper falls through to the second set.
    if (skin == Skin::paper) {
        // Designated initializers must follow the order in which SkinMetrics declares its members;
        // one left out would silently take its default of 0 or false.
        return {.controlRadius = 3,
                .paneRadius = 0,
                .cardRadius = 3,
                .rowRadius = 0,
                .paneGap = 0,
                .panesFloat = false,
                .uppercaseLabels = true,
                .translucentWindow = false,
                .widths = {.rail = 222,
                           .list = 400,
                           .sourcesList = 440,
                           .summary = 560,
                           .signPanel = 400,
                           .page = 290}};
    }
    // 999 rather than half a height: any control shape of this radius is a capsule.
    return {.controlRadius = 999,
            .paneRadius = 18,
            .cardRadius = 14,
            .rowRadius = 12,
            .paneGap = 12,
            .panesFloat = true,
            .uppercaseLabels = false,
            .translucentWindow = true,
            .widths = {.rail = 214,
                       .list = 380,
                       .sourcesList = 380,
                       .summary = 460,
                       .signPanel = 380,
                       .page = 212}};
}

} // namespace rz
