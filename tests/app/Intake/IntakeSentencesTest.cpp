/*
 * Checks the sentences that tell the outcome of an intake: the one-line tally, the toast, the
 * reason given for each refused file and the report's title. Counts and names are gathered in an
 * IntakeTally, either set directly by tally() or built up by add() and fail() as a run would, and
 * then turned into text in the current interface language. That language is shared by the whole
 * process, so speak() sets it before a sentence is built and TearDown puts the default back.
 */
#include "Intake/IntakeReportPresenter.h"
#include "core/Localized.h"
#include "model/IntakeTally.h"

#include <gtest/gtest.h>

namespace rz {
namespace intake_sentences_test {

class IntakeSentenceTexts : public ::testing::Test {
protected:
    void TearDown() override { Interface::setLocale(nullptr); }
    static void speak(const std::string& language) {
        // Captured by value, since the function is kept and called after speak() has returned and
        // its argument may be gone.
        Interface::setLocale([language] { return language; });
    }
    static IntakeTally tally(std::int64_t added, std::int64_t already, std::int64_t skipped,
                             std::vector<std::string> inside = {}) {
        IntakeTally result;
        result.added = added;
        result.already = already;
        result.skipped = skipped;
        for (const std::string& name : inside) {
            // Files set aside inside an archive are kept by name and are not part of the skipped
            // count; here they all get the reason "damaged".
            result.inside.push_back({name, IntakeReport::SkipReason::damaged});
        }
        return result;
    }
};

TEST_F(IntakeSentenceTexts, a_tally_reads_as_one_line_with_its_pieces_in_a_fixed_order) {
    struct Case {
        const char* language;
        IntakeTally tally;
        std::optional<std::string> sentence;
    };
    const Case cases[] = {
        {"en", tally(2, 1, 0), "Added 2 documents to review · 1 already in your library"},
        {"en", tally(1, 0, 0), "Added 1 document to review"},
        {"en", tally(0, 0, 3), "3 not a document"},
        {"en", tally(1, 2, 3), "Added 1 document to review · 2 already in your library · 3 not "
                               "a document"},
        {"en", tally(0, 0, 0), "Nothing added."},
        // Only files set aside inside an archive: their sentence alone.
        {"en", tally(0, 0, 0, {"scans.zip/a.pdf"}), "Skipped a.pdf (damaged)"},
        {"en", tally(0, 0, 0, {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}),
         "Skipped a.pdf (damaged), b.pdf (damaged), c.pdf (damaged) and 2 more"},
        {"en", tally(1, 0, 0, {"x.zip/bad.pdf"}),
         "Added 1 document to review · Skipped bad.pdf (damaged)"},
        {"fr", tally(2, 1, 0),
         "2 documents ajoutés à vérifier · 1 déjà dans votre bibliothèque"},
        {"fr", tally(0, 0, 0), "Rien n’a été ajouté."},
    };
    // The cases cover the pieces alone and together: a count of zero leaves its piece out, a name
    // loses its archive's path ("scans.zip/a.pdf" reads "a.pdf"), and after three names the rest
    // are counted, so five files give "and 2 more".
    for (const Case& c : cases) {
        speak(c.language);
        EXPECT_EQ(rz::IntakeSentences::intakeSentence(c.tally), c.sentence)
            << c.language << " " << c.sentence.value_or("none");
    }
}

TEST_F(IntakeSentenceTexts, arabic_chooses_the_dual_and_keeps_the_separator) {
    speak("ar");
    const std::string sentence = *rz::IntakeSentences::intakeSentence(tally(2, 1, 0));
    // Arabic has a form of its own for exactly two, so the noun alone says "two documents".
    EXPECT_NE(sentence.find("مستندان"), std::string::npos) << sentence;
    EXPECT_NE(sentence.find(" · "), std::string::npos) << sentence;
}

TEST_F(IntakeSentenceTexts, the_toast_is_none_only_when_nothing_came_and_something_was_set_aside) {
    speak("en");
    // With all three counts at zero the last argument decides: false gives no toast at all, true
    // the sentence that nothing was added.
    EXPECT_EQ(rz::IntakeSentences::intakeToast(0, 0, 0, false), std::nullopt);
    EXPECT_EQ(rz::IntakeSentences::intakeToast(0, 0, 0, true), "Nothing added.");
}

// Every file that brought nothing is named once, with the reason, in the
// order the intake reached them; a failure is marked as one.
TEST_F(IntakeSentenceTexts, the_tally_names_each_refused_file_with_its_reason) {
    speak("en");
    IntakeTally run;
    IntakeReport plain;
    plain.entries.push_back({"notes.txt", IngestOutcome::ignored("MIME_IGNORED:txt")});
    run.add("notes.txt", plain);
    IntakeReport archive;
    archive.entries.push_back({"scans.zip/empty.pdf", IngestOutcome::ignored("EMPTY_PDF")});
    archive.skipped.push_back({"scans.zip/inner.zip", IntakeReport::SkipReason::nestedZip});
    run.add("scans.zip", archive);
    // The text given for a failure is passed on as it stands, whereas the codes above are turned
    // into sentences.
    run.fail("broken.pdf", "the file could not be read");

    // notes.txt and the empty PDF were ignored, which makes two. The inner zip counts under
    // inside, and the failed file under neither.
    EXPECT_EQ(run.skipped, 2);
    EXPECT_EQ(run.inside.size(), 1u);
    // The report keeps the path inside the archive, unlike the one-line sentence, so that the file
    // can be found. Within one archive the ignored entries come before those set aside.
    const std::vector<RefusedFile> refused{
        {"notes.txt", "not a kind of file it reads", false},
        {"scans.zip/empty.pdf", "an empty PDF, without a page", false},
        {"scans.zip/inner.zip", "a zip inside a zip", false},
        {"broken.pdf", "the file could not be read", true},
    };
    EXPECT_EQ(run.refused, refused);
}

// A PDF is let go as empty only once reading found no page in it.
TEST_F(IntakeSentenceTexts, an_empty_pdf_is_called_empty_in_each_language) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "an empty PDF, without a page"},
        {"fr", "un PDF vide, sans aucune page"},
        {"ar", "ملف PDF فارغ بلا أي صفحة"},
    };
    for (const auto& [language, text] : cases) {
        speak(language);
        EXPECT_EQ(IntakeSentences::ignoredReason("EMPTY_PDF"), text) << language;
    }
}

TEST_F(IntakeSentenceTexts, the_report_title_counts_the_refused_files) {
    struct Case {
        const char* language;
        std::int64_t count;
        const char* title;
    };
    // The verb changes with the count as well as the noun, so each language needs whole sentences
    // for one and for several.
    const Case cases[] = {
        {"en", 1, "1 file wasn't added"},
        {"en", 4, "4 files weren't added"},
        {"fr", 1, "1 fichier n’a pas été ajouté"},
        {"fr", 4, "4 fichiers n’ont pas été ajoutés"},
    };
    for (const Case& c : cases) {
        speak(c.language);
        EXPECT_EQ(intakeReportTitle(c.count), c.title) << c.language << " " << c.count;
    }
}

} // namespace intake_sentences_test
} // namespace rz
