/*
 * Calls the unlock form's functions directly, with no window or store, and compares what they
 * return. The typed words, role and name decide whether unlocking is offered, role and name then
 * give the profile, and the two folder paths give the caption.
 */
#include "Setup/UnlockForm.h"

#include <gtest/gtest.h>

namespace rz {
namespace unlock_form_test {

// The separator stands only between copies, so pieces(24) holds 23 spaces, and pieces(24, ",") is
// one unbroken run without whitespace.
QString pieces(int count, const QString& between = QStringLiteral(" ")) {
    QStringList words;
    for (int i = 0; i < count; ++i) {
        words.append(QStringLiteral("abandon"));
    }
    return words.join(between);
}

// Only whitespace splits pieces: two hyphenated runs of twelve with a space between count as 2,
// not 24. The count is a lower limit, so 25 pieces still enable the button.
TEST(UnlockForm, UnlockIsOfferedForTwentyFourPiecesAndANameForTheAccountant) {
    const struct {
        const char* name;
        QString words;
        bool asAccountant;
        QString accountantName;
        bool enabled;
    } cases[] = {
        {"nothing typed", {}, false, {}, false},
        {"23 words", pieces(23), false, {}, false},
        {"24 words", pieces(24), false, {}, true},
        {"25 words: the count is told on pressing", pieces(25), false, {}, true},
        {"line breaks and runs of spaces",
         QStringLiteral("  \n") + pieces(24, QStringLiteral("\n \t  ")) + QStringLiteral("\n"),
         false,
         {},
         true},
        {"words joined by commas count as one piece",
         pieces(24, QStringLiteral(",")),
         false,
         {},
         false},
        {"words joined by hyphens count as one piece",
         pieces(12, QStringLiteral("-")) + QStringLiteral(" ") + pieces(12, QStringLiteral("-")),
         false,
         {},
         false},
        {"accountant without a name", pieces(24), true, {}, false},
        {"accountant with spaces and tabs for a name", pieces(24), true, QStringLiteral(" \t "),
         false},
        {"accountant with a name", pieces(24), true, QStringLiteral(" Claire "), true},
        {"owner keeps a name typed before", pieces(24), false, QStringLiteral("Claire"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unlock_form::canUnlock(c.words, c.asAccountant, c.accountantName), c.enabled)
            << c.name;
    }
}

// The owner's profile ignores a name that was typed.
TEST(UnlockForm, TheProfileIsTheOwnersOrTheAccountantsUnderTheTrimmedName) {
    EXPECT_EQ(unlock_form::profile(false, QStringLiteral("Claire")), Profile::owner());
    EXPECT_EQ(unlock_form::profile(true, QStringLiteral("\t Claire Fontaine  ")),
              Profile::accountant("Claire Fontaine"));
}

TEST(UnlockForm, TheCaptionShowsTheFolderFromTheHomeFolderOn) {
    EXPECT_EQ(unlock_form::kicker(QStringLiteral("/home/ana/Books"), QStringLiteral("/home/ana")),
              QStringLiteral("Unlock · \u2066~/Books\u2069"));
    // "/home/anabel" begins with the characters of "/home/ana" but is another folder, so the match
    // has to end at a path separator. U+2066 and U+2069 keep the path left to right inside
    // right-to-left text.
    EXPECT_EQ(
        unlock_form::kicker(QStringLiteral("/home/anabel/Books"), QStringLiteral("/home/ana")),
        QStringLiteral("Unlock · \u2066/home/anabel/Books\u2069"));
}

} // namespace unlock_form_test
} // namespace rz
