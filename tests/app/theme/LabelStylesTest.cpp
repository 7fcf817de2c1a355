/*
 * Checks the functions that turn a skin and a text into a text style, a chip look or the words on
 * a key cap. A caption goes through two of them: kickerStyle or sectionLabelStyle picks the style,
 * then shownLabelText applies it to the written text. Styles are compared as whole values, so a
 * change in a single field fails the test. keyCapText also follows the interface locale, which is
 * shared by the whole process and is put back by the test that changes it.
 */
#include "theme/LabelStyles.h"

#include "core/Localized.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace rz {
namespace label_styles_test {

TEST(LabelStyles, PaperSetsCaptionsInSpacedCapitalsAndGlassKeepsTheirCase) {
    // The sharp s has no single capital in the usual case mapping and becomes SS, so 14 written
    // characters are shown as 15. Code that matches positions in the written text to the shown one
    // cannot rely on equal lengths.
    const QString text = QStringLiteral("Période straße");

    const TextStyle paperKicker = kickerStyle(Skin::paper, 9, 1.4, text);
    EXPECT_EQ(paperKicker, (TextStyle{FontFace::mono, 9, FontWeight::regular, 1.4, true}));
    EXPECT_EQ(shownLabelText(paperKicker, text), QStringLiteral("PÉRIODE STRASSE"));

    // A unit after a number keeps its case; the same letters elsewhere do not.
    const std::pair<QString, QString> units[] = {
        {QStringLiteral("Vérification du coffre · 14,3 s"),
         QStringLiteral("VÉRIFICATION DU COFFRE · 14,3 s")},
        {QStringLiteral("Storage check · 0.4\u00A0s"),
         QStringLiteral("STORAGE CHECK · 0.4\u00A0s")},
        {QStringLiteral("Copie · 48 Ko · 3 min"), QStringLiteral("COPIE · 48 Ko · 3 min")},
        {QStringLiteral("2 en ordre · s · h"), QStringLiteral("2 EN ORDRE · S · H")},
        {QStringLiteral("Q4 2026 · 12s"), QStringLiteral("Q4 2026 · 12s")},
    };
    for (const auto& [written, shown] : units) {
        EXPECT_EQ(shownLabelText(paperKicker, written), shown) << written.toStdString();
    }

    // Glass drops the 1.4 spacing it is handed and returns 0, and the false in the last field is
    // what leaves the caption as written.
    const TextStyle glassKicker = kickerStyle(Skin::glass, 9, 1.4, text);
    EXPECT_EQ(glassKicker, (TextStyle{FontFace::sans, 9, FontWeight::medium, 0, false}));
    EXPECT_EQ(shownLabelText(glassKicker, text), text);

    EXPECT_EQ(sectionLabelStyle(Skin::paper, text),
              (TextStyle{FontFace::mono, 10, FontWeight::regular, 1.2, true}));
    EXPECT_EQ(sectionLabelStyle(Skin::glass, text),
              (TextStyle{FontFace::sans, 11, FontWeight::semibold, 0, false}));
}

TEST(LabelStyles, OnlyLatinCaptionsAreSpacedOutInTheMonospacedFaceOnPaper) {
    struct Case {
        const char* text;
        bool latin;
    };
    // Digits, dashes, dots and slashes do not count against a text, and an empty one passes as
    // Latin, so it gets the paper style. One letter of another script anywhere turns the whole
    // caption.
    for (const Case& row : {
             Case{"Période · 2026", true},
             Case{"Q3 — 12/10", true},
             Case{"", true},
             Case{"بحاجة إلى مراجعة", false},
             // One Arabic word among Latin ones is enough to break its joining.
             Case{"Reopen · أكتوبر 2026", false},
             Case{"Παραστατικά", false},
         }) {
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(writtenInLatin(text), row.latin) << row.text;
        const TextStyle kicker = kickerStyle(Skin::paper, 9, 1.4, text);
        const TextStyle label = sectionLabelStyle(Skin::paper, text);
        if (row.latin) {
            EXPECT_EQ(kicker, (TextStyle{FontFace::mono, 9, FontWeight::regular, 1.4, true}))
                << row.text;
            EXPECT_EQ(label.face, FontFace::mono) << row.text;
        } else {
            // As the glass skin draws them: the proportional face, no spacing.
            EXPECT_EQ(kicker, kickerStyle(Skin::glass, 9, 1.4, text)) << row.text;
            EXPECT_EQ(label, sectionLabelStyle(Skin::glass, text)) << row.text;
        }
    }
}

TEST(LabelStyles, ChipsAreCapsulesInGlassAndKeepSmallCornersInPaper) {
    const ChipLook paper = chipLook(Skin::paper, true);
    EXPECT_EQ(paper.radius, 2);
    EXPECT_EQ(paper.paddingH, 7);
    EXPECT_EQ(paper.text, (TextStyle{FontFace::mono, 11, FontWeight::regular, 0, false}));

    const ChipLook glass = chipLook(Skin::glass, false);
    // The radius is not a measured size: it lies far above half the height of a chip with 11.5
    // text and 2 of padding, which is what rounds the ends fully.
    EXPECT_EQ(glass.radius, 999);
    EXPECT_EQ(glass.paddingH, 9);
    EXPECT_EQ(glass.paddingV, 2);
    EXPECT_EQ(glass.text, (TextStyle{FontFace::sans, 11.5, FontWeight::medium, 0, false}));
}

TEST(LabelStyles, AKeyHintOnAnAccentFaceIsFadedOnPrimaryInk) {
    // The look names a member of Palette instead of a colour, so this holds whatever values a
    // palette gives it.
    EXPECT_EQ(kbdLook(true).colour, &Palette::onPrimary);
    EXPECT_EQ(kbdLook(true).opacity, 0.7);
    EXPECT_EQ(kbdLook(false).colour, &Palette::textSecondary);
    EXPECT_EQ(kbdLook(false).opacity, 1);
}

TEST(LabelStyles, KeyCapsUseTheNamesThisDesktopPrintsOnItsKeys) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("⌘K"), QStringLiteral("Ctrl+K")},
        {QStringLiteral("⇧⌘a"), QStringLiteral("Ctrl+Shift+A")},
        {QStringLiteral("⌥↩"), QStringLiteral("Alt+Enter")},
        {QStringLiteral("⌘⌫"), QStringLiteral("Ctrl+Backspace")},
        {QStringLiteral("⎋"), QStringLiteral("Esc")},
        {QStringLiteral("⌘,"), QStringLiteral("Ctrl+,")},
        // Already in this desktop's form, or no shortcut at all: unchanged.
        {QStringLiteral("Ctrl+Shift+A"), QStringLiteral("Ctrl+Shift+A")},
        {QStringLiteral("A  Ctrl+Enter"), QStringLiteral("A  Ctrl+Enter")},
        {QStringLiteral("J"), QStringLiteral("J")},
    };
    // Modifiers come out in a fixed order, not the written one: "⇧⌘a" has Shift first, yet reads
    // Ctrl+Shift+A, with the letter raised to a capital.
    for (const auto& [key, shown] : cases) {
        EXPECT_EQ(keyCapText(key), shown) << key.toStdString();
    }
}

TEST(LabelStyles, TheSpaceBarsCapReadsInTheInterfaceLanguage) {
    // Runs however the test ends. Without it the last locale of the loop, Arabic, would stay set
    // for the tests that follow in this process.
    const auto english = qScopeGuard([] { Interface::setLocale(nullptr); });
    const std::pair<const char*, QString> cases[] = {
        {"en", QStringLiteral("Space")}, {"fr", QStringLiteral("Espace")}, {"ar", QStringLiteral("مسافة")}};
    for (const auto& [locale, space] : cases) {
        // The locale is given as a callable, so the lambda holds its own copy of the code instead
        // of pointing at the loop's variable.
        Interface::setLocale([code = std::string(locale)] { return code; });
        EXPECT_EQ(keyCapText(QStringLiteral("Space")), space) << locale;
        EXPECT_EQ(keyCapText(QStringLiteral("␣")), space) << locale;
        // Inside a combination just the key's own part is translated: in French this reads
        // Ctrl+Espace.
        EXPECT_EQ(keyCapText(QStringLiteral("Ctrl+Space")), QStringLiteral("Ctrl+") + space) << locale;
        // Only the word itself: letters and other key names stay as printed.
        EXPECT_EQ(keyCapText(QStringLiteral("Backspace")), QStringLiteral("Backspace")) << locale;
        // The two blanks in this text are plain characters and must not be taken for the name of
        // the space bar.
        EXPECT_EQ(keyCapText(QStringLiteral("A  Ctrl+Enter")), QStringLiteral("A  Ctrl+Enter")) << locale;
    }
}

} // namespace label_styles_test
} // namespace rz
