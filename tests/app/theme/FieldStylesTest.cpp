#include "theme/FieldStyles.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace rz {
namespace field_styles_test {

TEST(FieldStyles, TheBorderTellsWhetherAFieldTracksAndHasFocus) {
    struct Case {
        Skin skin;
        bool tracksFocus;
        bool focused;
        PaletteRole border;
        double width;
    };
    const Case cases[] = {
        {Skin::paper, true, true, &Palette::edgeStrong, 1.5},
        {Skin::glass, true, true, &Palette::edgeStrong, 1.5},
        {Skin::paper, true, false, &Palette::edge, 1},
        {Skin::glass, true, false, &Palette::rule, 1},
        // Not tracking focus: always the strong border at one point.
        {Skin::paper, false, true, &Palette::edgeStrong, 1},
        {Skin::glass, false, false, &Palette::edgeStrong, 1},
    };
    for (const Case& c : cases) {
        const FieldBoxLook look = fieldBoxLook(c.skin, c.tracksFocus, false, c.focused);
        SCOPED_TRACE(::testing::Message() << rawValue(c.skin) << " tracks " << c.tracksFocus
                                        << " focused " << c.focused);
        EXPECT_EQ(look.border, c.border);
        EXPECT_EQ(look.borderWidth, c.width);
        EXPECT_EQ(look.radius, c.skin == Skin::paper ? 3 : 8);
    }
    const FieldBoxLook compact = fieldBoxLook(Skin::paper, true, true, false);
    EXPECT_EQ(compact.paddingH, 6);
    EXPECT_EQ(compact.paddingV, 3);
    const FieldBoxLook roomy = fieldBoxLook(Skin::glass, true, false, false);
    EXPECT_EQ(roomy.paddingH, 10);
    EXPECT_EQ(roomy.paddingV, 7);
}

TEST(FieldStyles, APickerAtRestMatchesAnUnfocusedFieldAndStrengthensUnderThePointer) {
    for (const Skin skin : allSkins) {
        const FieldBoxLook field = fieldBoxLook(skin, true, false, false);
        const PickerLook rest = pickerLook(skin, false, {false, false, true});
        EXPECT_EQ(rest.box.border, field.border);
        EXPECT_EQ(rest.box.radius, field.radius);
        EXPECT_EQ(rest.box.fill, field.fill);

        const PickerLook hovered = pickerLook(skin, false, {true, false, true});
        EXPECT_EQ(hovered.box.border, &Palette::edgeStrong);
        EXPECT_EQ(hovered.box.borderWidth, 1);

        const PickerLook disabled = pickerLook(skin, false, {true, false, false});
        EXPECT_EQ(disabled.box.border, field.border);
        EXPECT_FALSE(disabled.pointingHand);
        EXPECT_LT(disabled.opacity, 0.5) << "a picker that cannot act looks faded";
        EXPECT_EQ(rest.opacity, 1);
    }
    const PickerLook mono = pickerLook(Skin::paper, true, {});
    EXPECT_EQ(mono.label, (TextStyle{FontFace::mono, 12, FontWeight::regular, 0, false}));
    EXPECT_EQ(mono.chevron.size, 9);
}

QVariantMap option(const QVariant& value, const char* label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), QString::fromUtf8(label)}};
}

TEST(FieldStyles, ThePickersCurrentOptionIsTheFirstWithTheSelectedValue) {
    const QVariantList months = {option(1, "January"), option(2, "February"),
                                 option(2, "Second month")};
    const QVariantList withAny = {option(QVariant(), "Any kind"),
                                  option(QStringLiteral("receipt"), "Receipt")};
    const QVariantList withNull = {option(QVariant::fromValue(nullptr), "Any kind"),
                                   option(QStringLiteral("receipt"), "Receipt")};
    struct Case {
        const char* what;
        const QVariantList& options;
        QVariant selection;
        int index;
    };
    const Case cases[] = {
        {"equal values: the first", months, 2, 1},
        {"a number from QML as a double", months, 2.0, 1},
        {"no such value", months, 7, -1},
        {"absent selection, no absent option", months, QVariant(), -1},
        {"absent selection, an absent option", withAny, QVariant(), 0},
        {"null selection, an undefined option", withAny, QVariant::fromValue(nullptr), 0},
        {"undefined selection, a null option", withNull, QVariant(), 0},
        {"a value is not the absent option", withAny, QStringLiteral("receipt"), 1},
        {"text is not a number", months, QStringLiteral("2"), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pickerCurrentIndex(c.options, c.selection), c.index) << c.what;
    }
}

} // namespace field_styles_test
} // namespace rz
