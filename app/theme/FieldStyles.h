#pragma once

#include "theme/ButtonStyles.h"
#include "theme/KitStyle.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace rz {

// The box shared by text fields and pickers: fill, radius, border and (for
// fields) the padding around the text.
struct FieldBoxLook {
    double paddingH = 0;
    double paddingV = 0;
    double radius = 0;
    PaletteRole fill = &Palette::field;
    PaletteRole border = nullptr;
    double borderWidth = 1;
};

// A text field's box. One that does not track focus always shows the strong
// border; one that does shows it, wider, only while it has focus.
FieldBoxLook fieldBoxLook(Skin skin, bool tracksFocus, bool compact, bool focused);

// A pop-up choice: the field box at rest, the strong border under the pointer
// while enabled. One that cannot be used is faded, as a disabled button is,
// its choice still readable.
struct PickerLook {
    double height = 28;
    double paddingH = 10;
    double spacing = 8;
    FieldBoxLook box;
    TextStyle label;
    TextStyle chevron;
    bool pointingHand = true;
    double opacity = 1;
};

PickerLook pickerLook(Skin skin, bool mono, ControlState state);

// The position in `options` ([{value, label}]) of the first option whose value
// is `selection`, or -1. An absent value (undefined or null) matches only an
// absent selection.
int pickerCurrentIndex(const QVariantList& options, const QVariant& selection);

} // namespace rz
