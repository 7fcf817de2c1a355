/*
 * Checks the functions that turn a Duplicates::Comparison into the chips, buttons, survivor
 * choices and words of the comparison sheet. They are called directly on hand-built values, with
 * no model or presenter between. The interface language is an input too, but Interface::setLocale
 * holds it outside the arguments, so each test calls speak() before it reads a text and the
 * fixture drops the setting afterwards.
 */
#include "Documents/CompareSheetTexts.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace compare_sheet_texts_test {

using namespace compare_sheet;
using Action = Duplicates::Action;
using Strength = Duplicates::Strength;

class CompareSheetTexts : public ::testing::Test {
protected:
    // The language is shared by the whole process; without this reset the last speak() would still
    // decide the texts of whichever test runs next.
    void TearDown() override { Interface::setLocale(nullptr); }
    static void speak(const std::string& language) {
        // The capture copies the string: the function is kept and called after speak() has
        // returned, when the reference may no longer be good.
        Interface::setLocale([language] { return language; });
    }

    // A pair under review ("this") and in the library ("that") with the
    // eleven rows, the file row telling the two files apart.
    static Duplicates::Comparison pair() {
        // The note and fixedSurvivor keep their defaults, which stand for no note and no fixed
        // survivor until a test sets them.
        Duplicates::Comparison comparison;
        comparison.thisDocument.id = "doc-new";
        comparison.thatDocument.id = "doc-old";
        for (const char* field : {"vendor", "kind", "doc_number", "doc_date", "due_date", "net",
                                  "vat", "total", "pages", "status"}) {
            comparison.rows.push_back({field, field, "same", "same"});
        }
        // Ten rows exist here, so index 8 lies between "total" (7) and "pages", which moves to 9.
        // The offset must stay within the rows already pushed, or the iterator is invalid.
        comparison.rows.insert(comparison.rows.begin() + 8,
                               {"file", "File", "PDF · 1 page", "Scan · 2 pages"});
        // The library's side is the better original, so a function that simply took "this"
        // document would fail.
        comparison.bestOriginal = "doc-old";
        return comparison;
    }
};

// The chip and the filled button follow the comparison, and the buttons keep
// their keys and order whatever is suggested.
TEST_F(CompareSheetTexts, TheChipAndTheProminentButtonFollowTheComparison) {
    speak("en");
    struct Case {
        Strength strength;
        Action suggested;
        Chip chip;
        std::string prominent;
    };
    // The weak strength appears twice with different suggestions: the chip is tied to the strength
    // alone, the filled button to the suggested action alone.
    const Case cases[] = {
        {Strength::strong, Action::merge, {"Strong match", "grey"}, "2  Merge, keep best original"},
        {Strength::weak, Action::merge, {"Weak match", "grey"}, "2  Merge, keep best original"},
        {Strength::differentTotal, Action::different, {"Different total", "amber"},
         "3  This is a different document"},
        {Strength::weak, Action::keepBoth, {"Weak match", "grey"}, "1  Keep both"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strengthChip(c.strength), c.chip);
        const auto buttons = actionButtons(c.suggested);
        ASSERT_EQ(buttons.size(), 3u);
        std::vector<std::string> keys;
        // A list rather than a single title, so that two filled buttons, or none, fail the
        // comparison as well.
        std::vector<std::string> prominent;
        for (const auto& button : buttons) {
            keys.push_back(button.key);
            if (button.prominent) {
                prominent.push_back(button.title);
            }
        }
        EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(prominent, std::vector<std::string>{c.prominent}) << c.chip.text;
        EXPECT_EQ(buttons[0].action, Action::keepBoth);
        EXPECT_EQ(buttons[1].action, Action::merge);
        EXPECT_EQ(buttons[2].action, Action::different);
    }
}

TEST_F(CompareSheetTexts, TheNoteFollowsTheStrengthInBlueOnlyWhenThereIsOne) {
    speak("en");
    auto comparison = pair();
    comparison.strength = Strength::strong;
    EXPECT_EQ(headerChips(comparison), (std::vector<Chip>{{"Strong match", "grey"}}));
    // The note adds a second chip after the strength chip; the first one stays as it was.
    comparison.note = "Its text or file name says it's a copy";
    EXPECT_EQ(headerChips(comparison),
              (std::vector<Chip>{{"Strong match", "grey"},
                                 {"Its text or file name says it's a copy", "blue"}}));
}

// The sheet starts on the document that has to survive, else on the better
// original, which may be either side; the other one is merged away.
TEST_F(CompareSheetTexts, TheSurvivorStartsFixedElseOnTheBestOriginal) {
    speak("en");
    auto comparison = pair();
    EXPECT_EQ(defaultSurvivor(comparison), "doc-old");
    EXPECT_EQ(mergedDocument(comparison, "doc-old"), "doc-new");
    EXPECT_EQ(fixedSurvivorNote(comparison), "");
    comparison.bestOriginal = "doc-new";
    EXPECT_EQ(defaultSurvivor(comparison), "doc-new");
    EXPECT_EQ(mergedDocument(comparison, "doc-new"), "doc-old");

    // bestOriginal is still "doc-new" here, so the result shows that a fixed survivor outranks it.
    comparison.fixedSurvivor = "doc-old";
    EXPECT_EQ(defaultSurvivor(comparison), "doc-old");
    EXPECT_EQ(fixedSurvivorNote(comparison),
              "The one already in the ledger stays; the other's file is kept as another origin.");
}

// Each option names its side's file, read from the file row wherever it is;
// without a file row the parentheses enclose nothing.
TEST_F(CompareSheetTexts, TheOptionsNameEachSidesFile) {
    speak("en");
    auto comparison = pair();
    EXPECT_EQ(survivorOptions(comparison),
              (std::vector<SurvivorOption>{{"doc-new", "This one (PDF · 1 page)"},
                                           {"doc-old", "The one in your library (Scan · 2 pages)"}}));
    // Removing the row by its field name leaves ten rows and no file text; both options must still
    // come out, without borrowing a neighbouring row's value.
    std::erase_if(comparison.rows, [](const auto& row) { return row.field == "file"; });
    EXPECT_EQ(survivorOptions(comparison),
              (std::vector<SurvivorOption>{{"doc-new", "This one ()"},
                                           {"doc-old", "The one in your library ()"}}));
}

// Only identical texts are the same: case and spacing count.
TEST_F(CompareSheetTexts, OnlyIdenticalTextsAreTheSame) {
    speak("en");
    struct Case {
        std::string thisValue;
        std::string thatValue;
        bool same;
    };
    // The values compare as plain strings: two dashes match, while a doubled space in "120,00
    // EUR" or a trailing one in "A-1 " makes the row different.
    const Case cases[] = {
        {"120,00 EUR", "120,00 EUR", true}, {"—", "—", true},
        {"ACME", "Acme", false},            {"120,00 EUR", "120,00  EUR", false},
        {"A-1", "A-1 ", false},             {"—", "12 Oct 2026", false},
    };
    for (const Case& c : cases) {
        const Duplicates::FieldRow row{"x", "X", c.thisValue, c.thatValue};
        EXPECT_EQ(rowSame(row), c.same) << c.thisValue << " | " << c.thatValue;
        EXPECT_EQ(rowStatusName(row), c.same ? "Same" : "Different");
    }
}

TEST_F(CompareSheetTexts, TheSheetsTextsInEachLanguage) {
    const Duplicates::Offer offer{"total", "Total", "120,00 EUR", 87};
    struct Case {
        std::string language;
        std::string chip;
        std::string merge;
        std::string option;
        std::string toggle;
        std::string help;
    };
    // Texts such as "PDF · 1 page" and "Total" come from the comparison and the offer, so they
    // stay as given in each language; only the words around them change. The escapes spell out
    // characters that can't be seen: a no-break space before the French colon and percent sign,
    // and the isolate marks around text placed into Arabic.
    const Case cases[] = {
        {"en", "Different total", "2  Merge, keep best original", "This one (PDF · 1 page)",
         "Total 120,00 EUR", "Read with 87% confidence on the other document"},
        {"fr", "Total différent", "2  Fusionner, garder le meilleur original",
         "Celui-ci (PDF · 1 page)", "Total\u00A0: 120,00 EUR",
         "Lu avec 87\u00A0% de confiance sur l’autre document"},
        // Latin words and amounts keep their own order among Arabic words.
        {"ar", "إجمالي مختلف", "2  دمج مع الإبقاء على أفضل أصل",
         "هذا المستند (\u2068PDF · 1 page\u2069)", "\u2068Total\u2069: \u2068120,00 EUR\u2069",
         "قُرئت بثقة 87% في المستند الآخر"},
    };
    for (const Case& c : cases) {
        speak(c.language);
        EXPECT_EQ(strengthChip(Strength::differentTotal).text, c.chip);
        EXPECT_EQ(actionButtons(Action::merge)[1].title, c.merge);
        EXPECT_EQ(survivorOptions(pair())[0].text, c.option);
        EXPECT_EQ(offerTitle(offer), c.toggle);
        EXPECT_EQ(offerHelp(offer), c.help);
    }
}

} // namespace compare_sheet_texts_test
} // namespace rz
