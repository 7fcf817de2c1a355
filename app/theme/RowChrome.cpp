#include "theme/RowChrome.h"

#include "look/SkinMetrics.h"

namespace rz {

RowChromeLook rowChromeLook(Skin skin, bool selected, RowRule rule, bool compact) {
    RowChromeLook look;
    if (skin == Skin::paper) {
        look.contentPaddingH = 22;
        look.contentPaddingV = compact ? 9 : 12;
        look.background = selected ? &Palette::selection : nullptr;
        switch (rule) {
        case RowRule::light:
            look.separator = &Palette::rule;
            break;
        case RowRule::strong:
            look.separator = &Palette::paneRule;
            break;
        case RowRule::none:
            break;
        }
        return look;
    }
    // Glass rows float: no separator whatever the rule, and the plate of a
    // selected row is inset so two selected neighbours keep a gap of 3.
    look.contentPaddingH = 10;
    look.contentPaddingV = compact ? 6 : 9;
    look.insetH = 8;
    look.insetV = 1.5;
    look.plate = selected;
    look.plateRadius = SkinMetrics::of(Skin::glass).rowRadius;
    return look;
}

} // namespace rz
