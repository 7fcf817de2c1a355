/*
 * Redacts sample documents through the model and judges the saved copies with outside programs.
 * The words to cover come from the PDF's own text layer or, for a photograph, from Tesseract run
 * on the drawn page; `boxesOver` turns the matching ones into regions. `redactNow` hands these to
 * the model and waits for its answer, and `redactPeer` then runs a command line tool on the bytes
 * of a document. The two tests that save a copy need qpdf and pdftotext to be installed, and the
 * one with the photograph needs tesseract as well.
 */
#include "Sign/SigningFacet.h"
#include "app/model/SampleModel.h"
#include "pdftools/PDFTools.h"
#include "pdftools/ShownWords.h"
#include "sign/Signing.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cairo.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

// The model's redaction over the sample business: the copy it saves is read
// by qpdf and poppler's pdftotext, and the redacted words are in neither the
// text layer of a printed invoice nor the read-back text of a photographed
// receipt; a refusal leaves no file or row behind.
namespace rz {
namespace redact_model_test {

using sample_model::SampleModel;

// What a redaction told its caller.
struct RedactOutcome {
    // Kept apart from `problem`, because a success has no problem either: without this flag an
    // answer still to come would look like a success.
    bool answered = false;
    std::optional<QString> problem;
};

RedactOutcome redactNow(AppModel& model, const QString& documentID,
                        const std::vector<Region>& regions) {
    // Shared with the callback, which holds its own pointer. If the answer comes only after the
    // wait has given up, it still writes to a live object and not to a stack frame that is gone.
    auto outcome = std::make_shared<RedactOutcome>();
    model.signing().redact(documentID, regions, [outcome](std::optional<Worded> problem) {
        outcome->answered = true;
        if (problem) {
            outcome->problem = QString::fromStdString(problem->text());
        }
    });
    // Each boxed page is read again by text recognition: seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->answered; }, 180'000));
    // The wait above uses EXPECT because gtest's ASSERT macros need a function that returns void.
    // A time-out therefore marks the test as failed and still gets here.
    return *outcome;
}

// The tool's output and whether it ended with status 0; "{}" stands for the
// file holding `bytes`.
std::pair<bool, QString> redactPeer(const QString& program, QStringList arguments,
                                    const std::vector<std::uint8_t>& bytes) {
    // Declared before the process, so it is destroyed after it: the folder isn't removed while the
    // tool may still be reading from it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {false, {}};
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Closing flushes the buffered bytes; the tool would otherwise risk reading a shortened file.
    file.close();
    // Changes the function's own copy of the list: `--check {}` becomes `--check` followed by the
    // path of the temporary file.
    arguments.replaceInStrings(QStringLiteral("{}"), path);
    QProcess process;
    process.start(program, arguments);
    // Also false when the program couldn't be started or ran longer than two minutes. It is tested
    // first below because the exit status and code mean something only once the process has ended;
    // a crash fails on the status.
    const bool ended = process.waitForFinished(120'000);
    return {ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// Boxes a little larger than every word of the page that reads `word`
// (or holds it, unless `whole`), whatever its case.
std::vector<Region> boxesOver(const std::vector<ShownLine>& page, const std::string& word,
                              bool whole = true) {
    // Stays empty when no word matches. The tests assert on the result before redacting, since the
    // model refuses an empty list and a missed word would then look like a different failure.
    std::vector<Region> boxes;
    const QString wanted = QString::fromStdString(word);
    for (const ShownLine& line : page) {
        for (const ShownWord& shown : line) {
            const QString text = QString::fromStdString(shown.text);
            if (whole ? text.compare(wanted, Qt::CaseInsensitive) == 0
                      : text.contains(wanted, Qt::CaseInsensitive)) {
                // Two points are added on each side: a word from x 100 to 140 gives a box that
                // starts at 98 and is 44 wide, so it ends at 142. `abs` keeps the size positive
                // for a rectangle stored with a negative width or height. The region is put on
                // page 0, the page both callers take their words from.
                boxes.push_back({0, PageRect{shown.box.minX() - 2, shown.box.minY() - 2,
                                             std::abs(shown.box.width) + 4,
                                             std::abs(shown.box.height) + 4}});
            }
        }
    }
    return boxes;
}

// The words Tesseract reads on the page drawn at 3 pixels a point, with
// their boxes in page points (y upward).
std::vector<ShownWord> wordsTesseractReads(const Signing::Page& page) {
    // Three pixels a point is 216 dots per inch, so a page of 595 by 842 points becomes an image
    // of 1785 by 2526 pixels. The coordinates Tesseract gives are divided by the same number
    // further down.
    constexpr double pixels = 3;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(page.width * pixels),
        static_cast<int>(page.height * pixels));
    cairo_t* context = cairo_create(surface);
    // A new cairo image starts out all zero, which is black in this format. Without the white
    // ground, dark text on a page that paints no background would be lost.
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    // Page coordinates go up and image coordinates go down, so the page is scaled, shifted by its
    // height and mirrored, in that order. On a page 800 points high, y 800 lands on pixel row 0
    // and y 0 on row 2400.
    cairo_scale(context, pixels, pixels);
    cairo_translate(context, 0, page.height);
    cairo_scale(context, 1, -1);
    page.draw(context);
    cairo_destroy(context);
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("page.png"));
    cairo_surface_write_to_png(surface, png.toLocal8Bit().constData());
    cairo_surface_destroy(surface);
    QProcess process;
    // One thread: the machine's cores are often busy with other tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the system's environment, because an environment set on the process
    // replaces the inherited one as a whole.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // The dash sends the result to standard output, and `tsv` asks for tab-separated rows with a
    // box for each word.
    process.start(QStringLiteral("tesseract"), {png, QStringLiteral("-"), QStringLiteral("tsv")});
    EXPECT_TRUE(process.waitForFinished(300'000));
    std::vector<ShownWord> words;
    std::istringstream lines(process.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        // level page block paragraph line word left top width height conf text
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            fields.push_back(cell);
        }
        // Level 5 marks a word; the heading row and the rows for pages, blocks and lines are
        // dropped. The size is tested first because `getline` yields no cell after a final tab, so
        // a row with empty text has 11 cells and `fields[11]` would be out of range.
        if (fields.size() < 12 || fields[0] != "5" || fields[11].empty()) {
            continue;
        }
        const double left = std::stod(fields[6]) / pixels;
        const double top = std::stod(fields[7]) / pixels;
        const double width = std::stod(fields[8]) / pixels;
        const double height = std::stod(fields[9]) / pixels;
        // Turns the distance from the top into a distance from the bottom. On a page 800 points
        // high, a word 300 pixels down and 30 pixels tall is 100 and 10 in points, so its box
        // starts at 800 - 100 - 10 = 690.
        words.push_back({fields[11], PageRect{left, page.height - top - height, width, height}});
    }
    return words;
}

class RedactModel : public ::testing::Test {
protected:
    // A document's copies can come from other operations too, so they are narrowed to redactions
    // before a test counts them.
    std::vector<DerivedFileRecord> redactedCopies(const std::string& id) {
        std::vector<DerivedFileRecord> found;
        for (const DerivedFileRecord& copy :
             sample.model.signing().copies(QString::fromStdString(id))) {
            if (copy.op == "redact") {
                found.push_back(copy);
            }
        }
        return found;
    }
    // A folder that was never made counts as empty. The order matters, because `is_empty` throws
    // on a missing path.
    bool derivedFolderEmpty(const std::string& id) {
        const std::filesystem::path folder = *sample.store().folder() / "derived" / id;
        return !std::filesystem::exists(folder) || std::filesystem::is_empty(folder);
    }

    SampleModel sample;
};

TEST_F(RedactModel, an_invoice_number_in_the_text_layer_is_gone_from_a_copy_qpdf_and_poppler_read) {
    const std::string id = sample.dated("2026-10-18");
    const std::string originalPath = *sample.document(id).originalPath;
    const std::vector<std::uint8_t> original = sample.store().readFile(originalPath);
    const std::vector<std::vector<ShownLine>> layer = ShownWords::read(original).value();
    const std::vector<Region> boxes = boxesOver(layer.at(0), "F-2026-10-1207");
    ASSERT_FALSE(boxes.empty());
    // Makes sure that pdftotext finds the number in the original; without this, not finding it in
    // the copy would prove nothing.
    ASSERT_TRUE(redactPeer(QStringLiteral("pdftotext"), {QStringLiteral("{}"), QStringLiteral("-")},
                           original)
                    .second.contains(QStringLiteral("F-2026-10-1207")));

    const RedactOutcome outcome = redactNow(sample.model, QString::fromStdString(id), boxes);

    ASSERT_FALSE(outcome.problem) << outcome.problem->toStdString();
    EXPECT_EQ(sample.model.toast(), QStringLiteral("Redacted copy saved, verified"));
    EXPECT_FALSE(sample.model.busy().contains(SigningFacet::redactingBusyText()));
    const std::vector<DerivedFileRecord> copies = redactedCopies(id);
    ASSERT_EQ(copies.size(), 1u);
    const std::vector<std::uint8_t> copy = PDFTools(sample.store()).data(copies[0]);
    EXPECT_TRUE(redactPeer(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{}")},
                           copy)
                    .first);
    const auto [read, text] =
        redactPeer(QStringLiteral("pdftotext"), {QStringLiteral("{}"), QStringLiteral("-")}, copy);
    ASSERT_TRUE(read);
    // Looks for the number without its leading "F-", so a copy that lost just the start of it
    // would fail as well.
    EXPECT_FALSE(text.contains(QStringLiteral("2026-10-1207"))) << text.toStdString();
    // The rest of the page was read back and stays searchable.
    EXPECT_TRUE(text.contains(QStringLiteral("Redacted with Rizozazez Zudur on")));
    EXPECT_TRUE(text.contains(QStringLiteral("Atlasnet"), Qt::CaseInsensitive)) << text.toStdString();
    // Redacting must leave the original as it was, byte for byte; the result is a separate file.
    EXPECT_EQ(sample.store().readFile(originalPath), original);
}

TEST_F(RedactModel, a_word_read_from_a_photographed_receipt_is_gone_from_its_copy) {
    const std::string id = sample.dated("2026-10-17");
    // Guards the premise of the test: a JPEG has no text layer, so the words and their boxes have
    // to come from recognition.
    ASSERT_TRUE(sample.document(id).originalPath->ends_with(".jpg"));
    const std::vector<Signing::Page> pages =
        sample.model.signing().signingPages(QString::fromStdString(id)).value();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<ShownWord> seen = wordsTesseractReads(pages[0]);
    // The shop's name stands on the receipt alone and inside another word.
    const std::vector<Region> boxes = boxesOver({seen}, "Market", false);
    // With a single hit the test would no longer cover both places where the name stands, so it
    // stops here.
    ASSERT_GE(boxes.size(), 2u);

    const RedactOutcome outcome = redactNow(sample.model, QString::fromStdString(id), boxes);

    ASSERT_FALSE(outcome.problem) << outcome.problem->toStdString();
    const std::vector<DerivedFileRecord> copies = redactedCopies(id);
    ASSERT_EQ(copies.size(), 1u);
    const std::vector<std::uint8_t> copy = PDFTools(sample.store()).data(copies[0]);
    EXPECT_TRUE(redactPeer(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{}")},
                           copy)
                    .first);
    const auto [read, text] =
        redactPeer(QStringLiteral("pdftotext"), {QStringLiteral("{}"), QStringLiteral("-")}, copy);
    ASSERT_TRUE(read);
    EXPECT_FALSE(text.contains(QStringLiteral("Market"), Qt::CaseInsensitive)) << text.toStdString();
    // What stood outside the boxes was read back into the copy.
    EXPECT_TRUE(text.contains(QStringLiteral("0418"))) << text.toStdString();
}

TEST_F(RedactModel, a_refused_redaction_answers_with_its_sentence_and_leaves_nothing_behind) {
    const std::string id = sample.dated("2026-10-18");
    const std::vector<std::uint8_t> original =
        sample.store().readFile(*sample.document(id).originalPath);
    const std::vector<Region> boxes =
        boxesOver(ShownWords::read(original).value().at(0), "F-2026-10-1207");
    ASSERT_FALSE(boxes.empty());
    // A known toast, and the revision below it, are taken before the refusals, so a refusal that
    // changed either would show.
    sample.model.setToast(QStringLiteral("before"));
    const qint64 revision = sample.model.revision();

    struct Case {
        const char* name;
        std::vector<Region> regions;
        bool rowRefused;
        QString expected;
    };
    // The order counts: the trigger made in the second case stays in the database, so a case that
    // needs a writable table has to come before it.
    for (const Case& refused : {
             Case{"no box", {}, false, QStringLiteral("Draw at least one box over what to remove.")},
             Case{"the row cannot be written", boxes, true, QString()},
         }) {
        SCOPED_TRACE(refused.name);
        if (refused.rowRefused) {
            // Every insert into the table now fails, although the request itself is valid. A file
            // written ahead of its row has to be removed again for the folder check below to hold.
            sample.sql("CREATE TRIGGER refuse_copies BEFORE INSERT ON derived_file "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        const RedactOutcome outcome =
            redactNow(sample.model, QString::fromStdString(id), refused.regions);
        ASSERT_TRUE(outcome.problem);
        // An empty expectation accepts any sentence, since the one for a failed write isn't fixed
        // here; that there is one has been asserted already.
        if (!refused.expected.isEmpty()) {
            EXPECT_EQ(*outcome.problem, refused.expected);
        }
        EXPECT_TRUE(redactedCopies(id).empty());
        EXPECT_TRUE(derivedFolderEmpty(id));
        EXPECT_EQ(sample.model.toast(), QStringLiteral("before"));
        EXPECT_EQ(sample.model.revision(), revision);
        EXPECT_FALSE(sample.model.busy().contains(SigningFacet::redactingBusyText()));
    }
}

TEST(RedactModelWithoutStore, answers_that_no_store_is_open) {
    testing::TemporaryFolder folder;
    // The answer is compared word for word, so the language is fixed and doesn't depend on the
    // machine.
    Interface::setLocale([] { return std::string("en"); });
    AppModel model(sample_model::servicesIn(
        folder.path(), std::make_shared<FixedClock>(StonebayOctober::now())));
    const RedactOutcome outcome =
        redactNow(model, QStringLiteral("anything"), {Region{0, PageRect{10, 10, 50, 50}}});
    EXPECT_EQ(outcome.problem, QStringLiteral("No store is open."));
    EXPECT_TRUE(model.busy().isEmpty());
    // The locale isn't tied to this model and would carry over into later tests. The checks above
    // are EXPECTs, so this line is reached even if one of them fails.
    Interface::setLocale(nullptr);
}

} // namespace redact_model_test
} // namespace rz
