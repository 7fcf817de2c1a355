/*
 * Works out the boxes of text fields and pickers from skin and state, and finds a picker's
 * selected option. Borders are given as pointers to palette members, not colours, so a look holds
 * for any palette. The picker's box is built from the field's, so a change to the unfocused field
 * box reaches both.
 */
#include "theme/FieldStyles.h"

#include <QVariantMap>

namespace rz {

FieldBoxLook fieldBoxLook(Skin skin, bool tracksFocus, bool compact, bool focused) {
    FieldBoxLook look;
    look.paddingH = compact ? 6 : 10;
    look.paddingV = compact ? 3 : 7;
    look.radius = skin == Skin::paper ? 3 : 8;
    // Without focus tracking `focused` is ignored, and the width keeps its default of 1.
    if (!tracksFocus) {
        look.border = &Palette::edgeStrong;
    } else if (focused) {
        look.border = &Palette::edgeStrong;
        look.borderWidth = 1.5;
    } else {
        look.border = skin == Skin::glass ? &Palette::rule : &Palette::edge;
    }
    return look;
}

PickerLook pickerLook(Skin skin, bool mono, ControlState state) {
    PickerLook look;
    // At rest the picker matches an unfocused field that tracks focus.
    look.box = fieldBoxLook(skin, true, false, false);
    // Only the colour changes on hover; the 1.5 width stays the mark of a focused field.
    if (state.hovered && state.enabled) {
        look.box.border = &Palette::edgeStrong;
    }
    look.label = mono ? TextStyle{FontFace::mono, 12, FontWeight::regular, 0, false}
                      : TextStyle{FontFace::sans, 13, FontWeight::regular, 0, false};
    look.chevron = TextStyle{FontFace::sans, 9, FontWeight::semibold, 0, false};
    look.pointingHand = state.enabled;
    look.opacity = state.enabled ? 1 : 0.45;
    return look;
}

namespace {

bool isAbsentChoice(const QVariant& value) {
    return !value.isValid() || value.isNull() ||
           value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

bool isSameChoice(const QVariant& first, const QVariant& second) {
    const bool firstAbsent = isAbsentChoice(first);
    const bool secondAbsent = isAbsentChoice(second);
    // Absence is settled before types are compared, so undefined and null match each other
    // although their types differ.
    if (firstAbsent || secondAbsent) {
        return firstAbsent && secondAbsent;
    }
    // As QML compares: numbers by value whatever their C++ type, anything else
    // only with a value of its own type ("2" is not 2).
    const auto isNumber = [](const QVariant& value) {
        // Bool is not listed, so true does not match 1, while an int 2 matches a double 2.0.
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
        }
    };
    if (isNumber(first) && isNumber(second)) {
        return first.toDouble() == second.toDouble();
    }
    return first.metaType() == second.metaType() && first == second;
}

} // namespace

int pickerCurrentIndex(const QVariantList& options, const QVariant& selection) {
    for (qsizetype index = 0; index < options.size(); ++index) {
        // An option without a "value" key, or one that is no map, gives an invalid value here and
        // so matches an absent selection.
        const QVariant value = options[index].toMap().value(QStringLiteral("value"));
        if (isSameChoice(value, selection)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

} // namespace rz
