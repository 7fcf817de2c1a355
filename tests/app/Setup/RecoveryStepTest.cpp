/*
 * Exercises the check that a person has really noted the recovery words: matching one typed entry,
 * drawing the positions to ask for, and deciding when to move on. The first two are free functions
 * tested alone. The last runs through a RecoveryCheck that receives the words, picks three
 * positions and compares each field with the word at its own position.
 */
#include "Setup/RecoveryStep.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

namespace rz {
namespace recovery_step_test {

// Yields wordax to wordxx. They share their first four letters, so a full word is refused in
// another word's field, while a bare "word" fits whichever field it is typed in.
QStringList someWords() {
    QStringList words;
    for (int i = 0; i < 24; ++i)
        words << QStringLiteral("word%1x").arg(QChar(u'a' + i));
    return words;
}

TEST(RecoveryCheck, AcceptsTheWordOrItsFirstFourLettersOrMore) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // "cabinet": seven letters.
    const std::vector<Case> cases{
        {"cabinet", true},       {"  CABINET\t", true}, {"cabi", true},
        {"cabin", true},         {"cab", false},        {"cabinets", false},
        {"", false},             {"   ", false},        {"cabinet\n", false},
        {"cabi net", false},     {"abinet", false},     {"Cabinet ", true},
    };
    // Spaces and a tab around the entry are dropped and case is ignored, but a trailing newline or
    // an inner space refuses it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(recovery_check::accepted(QString::fromLatin1(c.typed), QStringLiteral("cabinet")),
                  c.accepted);
    }
}

TEST(RecoveryCheck, DrawsThreeDistinctAscendingPositionsAmongAllTwentyFour) {
    std::mt19937 random(7);
    std::set<int> seen;
    // The seed is fixed, so the 400 draws repeat identically on each run.
    for (int round = 0; round < 400; ++round) {
        const auto positions = recovery_check::drawPositions(random);
        EXPECT_LT(positions[0], positions[1]);
        EXPECT_LT(positions[1], positions[2]);
        EXPECT_GE(positions[0], 0);
        EXPECT_LE(positions[2], 23);
        seen.insert(positions.begin(), positions.end());
    }
    EXPECT_EQ(seen.size(), 24u) << "every position can be asked";
}

TEST(RecoveryCheck, ContinuesOnlyWhenEachFieldHoldsItsOwnWord) {
    RecoveryCheck check;
    EXPECT_FALSE(check.canContinue()) << "no key, no way on";
    const QStringList words = someWords();
    check.setWords(words);
    const QVariantList asked = check.asked();
    ASSERT_EQ(asked.size(), 3);
    const auto word = [&](int entry) { return words[asked[entry].toInt()]; };

    // Right words in the wrong fields.
    check.setTyped(0, word(1));
    check.setTyped(1, word(2));
    check.setTyped(2, word(0));
    EXPECT_FALSE(check.canContinue());

    check.setTyped(0, word(0));
    check.setTyped(1, word(1).left(4));
    EXPECT_FALSE(check.canContinue());
    check.setTyped(2, QStringLiteral(" ") + word(2).toUpper());
    EXPECT_TRUE(check.canContinue());

    // Back to the list and forward again: the same positions and entries.
    check.setChecking(true);
    check.setChecking(false);
    check.setWords(words);
    check.setChecking(true);
    EXPECT_EQ(check.asked(), asked);
    EXPECT_TRUE(check.canContinue());

    // Three letters, "wor", fall below the minimum of four, so an accepted field closes the way
    // again.
    check.setTyped(1, word(1).left(3));
    EXPECT_FALSE(check.canContinue());
}

} // namespace recovery_step_test
} // namespace rz
