/*
 * Checks the sentence and the buttons that a rejected match is turned into, as plain values with
 * no model or store behind them. The first test takes the match through its combinations of
 * survivor id, survivor label and void flag in English, the second takes a few of them through
 * French and Arabic. The interface language is state shared by the whole process, so a test
 * chooses it with speak before asking for a text and the fixture clears it afterwards.
 */
#include "Documents/RejectedMatchTexts.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace rejected_match_texts_test {

using namespace rejected_match;

class RejectedMatchTexts : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a language chosen here does not leak into the next
    // test.
    void TearDown() override { Interface::setLocale(nullptr); }
    static void speak(const std::string& language) {
        // The callback is kept after speak returns, so it holds its own copy of the language.
        Interface::setLocale([language] { return language; });
    }
    // Id and label are separate arguments so that a survivor can have an id but no label.
    static Duplicates::RejectedMatch match(std::optional<std::string> mergedInto,
                                           std::optional<std::string> mergedLabel, bool isVoid) {
        return {"doc-1", Instant{}, std::move(mergedInto), std::move(mergedLabel), isVoid};
    }
};

// The sentence keys on the survivor's label, the buttons on the survivor's
// id: the two part ways when the survivor is gone.
TEST_F(RejectedMatchTexts, TheSentenceAndButtonsFollowTheMatch) {
    speak("en");
    const std::string merged = "It was merged into 2026-10-017 · Acme: its file is kept there as "
                               "another origin.";
    const std::string voided = "It was approved, then voided; its number stays void.";
    const std::string rejected = "You can leave it rejected, or put it back in Needs review.";
    const Button keep{"Keep it rejected", "primary", ButtonAction::keepRejected};
    const Button undo{"Undo the merge", "link", ButtonAction::reviewAgain};
    struct Case {
        const char* name;
        Duplicates::RejectedMatch match;
        std::string sentence;
        std::vector<Button> buttons;
    };
    // A label outranks the void flag: the voided match with a label keeps the merged sentence, and
    // without one it falls back to the voided sentence. A voided match with no survivor id offers
    // no way back into review, only the keep button.
    const Case cases[] = {
        {"rejected", match(std::nullopt, std::nullopt, false), rejected,
         {keep, {"Review it again", "secondary", ButtonAction::reviewAgain}}},
        {"voided", match(std::nullopt, std::nullopt, true), voided, {keep}},
        {"merged",
         match("doc-2", "2026-10-017 · Acme", false),
         merged,
         {keep, {"Open 2026-10-017 · Acme", "secondary", ButtonAction::openMerged}, undo}},
        {"merged and voided",
         match("doc-2", "2026-10-017 · Acme", true),
         merged,
         {keep, {"Open 2026-10-017 · Acme", "secondary", ButtonAction::openMerged}, undo}},
        {"merged into a document that is gone",
         match("doc-2", std::nullopt, false),
         rejected,
         {keep, {"Open the document", "secondary", ButtonAction::openMerged}, undo}},
        {"merged into a document that is gone, voided",
         match("doc-2", std::nullopt, true),
         voided,
         {keep, {"Open the document", "secondary", ButtonAction::openMerged}, undo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sentence(c.match), c.sentence);
        // Compares whole lists, so the order of the buttons and their styles count as well as
        // their titles.
        EXPECT_EQ(buttons(c.match), c.buttons);
    }
}

TEST_F(RejectedMatchTexts, TheSheetsTextsInEachLanguage) {
    struct Case {
        std::string language;
        std::string sentence;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"fr",
         "Vous pouvez le laisser rejeté, ou le remettre dans À vérifier.",
         {"Le laisser rejeté", "Ouvrir le document", "Annuler la fusion"}},
        {"ar",
         "يمكنك تركها مرفوضة، أو إعادتها إلى قائمة المراجعة.",
         {"إبقاؤها مرفوضة", "فتح المستند", "التراجع عن الدمج"}},
    };
    for (const Case& c : cases) {
        speak(c.language);
        // An id without a label yields three buttons, so one match covers three titles per
        // language.
        const auto gone = match("doc-2", std::nullopt, false);
        EXPECT_EQ(sentence(gone), c.sentence);
        std::vector<std::string> titles;
        for (const Button& button : buttons(gone)) {
            titles.push_back(button.title);
        }
        EXPECT_EQ(titles, c.titles);
    }
    speak("fr");
    // French sets a no-break space before the colon; a plain space would fail the comparison.
    EXPECT_EQ(sentence(match("doc-2", "2026-10-017 · Acme", false)),
              "Il a été fusionné dans 2026-10-017 · Acme\u00A0: son fichier y est gardé comme une "
              "autre origine.");
}

} // namespace rejected_match_texts_test
} // namespace rz
