/*
 * Drives annotateCopy through a fixture that picks one stored PDF, waits for the completion
 * callback and hands back the reported problem, or nothing on success. The outcome is then read
 * from the model's toast and busy text, from the store's derived file records, and from command
 * line tools run on a temporary file with the copy's bytes. The document id and the original's
 * bytes are taken once per test, before any operation runs, so later comparisons have a fixed
 * starting point.
 */
#include "Annotate/AnnotateCopy.h"
#include "app/model/SampleModel.h"
#include "pdftools/PDFTools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

// Annotated copies over the sample business, made on the worker
// pool: qpdf checks every copy, pdftotext finds a text mark's words in the
// flattened one, the original stays byte for byte, and a failure leaves
// neither a copy nor a confirmation.
namespace rz {
namespace annotated_copy_test {

using Mark = AnnotationMark;
using sample_model::SampleModel;

// The tool's output, and whether it ended with status 0; "{}" in the
// arguments stands for the file.
std::pair<bool, QString> annotatePeer(const QString& program, const QStringList& arguments,
                                      const std::vector<std::uint8_t>& bytes) {
    // The folder and the file in it are deleted when this function returns, so the tool has to
    // finish within the call.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {false, {}};
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Closing flushes what QFile still buffers; the tool opens the path on its own and would
    // otherwise see a short file.
    file.close();
    QProcess process;
    // With error output merged in, the returned text also holds the tool's complaints, which a
    // failed expectation can then print.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList words = arguments;
    // The placeholder is replaced inside each argument, so a lone "-" passes through unchanged.
    words.replaceInStrings(QStringLiteral("{}"), path);
    process.start(program, words);
    // This is false when the program can't be started as well as after 60 seconds, so a machine
    // without the tool fails the expectation. An exit code other than 0 counts as failure too;
    // qpdf uses 3 for warnings, so a copy with mere warnings doesn't pass.
    const bool ended = process.waitForFinished(60'000);
    return {ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAll())};
}

class AnnotatedCopiesOfTheModel : public ::testing::Test {
protected:
    AnnotatedCopiesOfTheModel() {
        // Ordering by id makes the choice definite however many PDFs the sample holds.
        documentID = sample.store().writer().read([](Connection& c) {
            return c.fetchValue<std::string>(
                       "SELECT id FROM document WHERE original_path LIKE '%.pdf' "
                       "ORDER BY id LIMIT 1")
                .value();
        });
        originalPath = sample.document(documentID).originalPath.value();
        original = sample.store().readFile(originalPath);
    }

    // Runs the operation to its end; the problem it reported, if any.
    std::optional<QString> annotate(const QString& id, const std::vector<Mark>& marks,
                                    bool flatten) {
        bool finished = false;
        std::optional<QString> problem;
        annotateCopy(model, id, marks, flatten, [&](std::optional<Worded> reported) {
            finished = true;
            if (reported) {
                problem = QString::fromStdString(reported->text());
            }
        });
        // qWaitFor keeps processing events while it waits, so a callback that arrives through this
        // thread's event loop can run; a plain sleep would hold it back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 120'000));
        return problem;
    }
    // Queries the store on each call, so a test sees the records as they stand at that moment.
    std::vector<DerivedFileRecord> copies() { return PDFTools(sample.store()).copies(documentID); }

    // Has to stay above `model`, which is a reference into it: members are initialised in the
    // order they are declared.
    SampleModel sample;
    AppModel& model = sample.model;
    std::string documentID;
    std::string originalPath;
    std::vector<std::uint8_t> original;
};

TEST_F(AnnotatedCopiesOfTheModel, carry_the_marks_readable_by_qpdf_and_pdftotext) {
    const std::vector<Mark> marks{
        {.page = 0,
         .shape = Mark::Text{{72, 300, 220, 24}, "Checked against statement", 14},
         .colour = MarkColour::blue,
         .width = 2.5},
        {.page = 0, .shape = Mark::Note{{400, 700}, "Ask about VAT"}, .colour = MarkColour::red},
        {.page = 0,
         .shape = Mark::Pen{{{100, 100}, {150, 120}, {200, 100}}, std::vector<double>{0.2, 1, 0.5}},
         .colour = MarkColour::green,
         .width = 2.5},
        {.page = 0, .shape = Mark::Highlight{{60, 640, 300, 30}}, .colour = MarkColour::yellow},
        {.page = 0, .shape = Mark::Arrow{{300, 400}, {350, 450}}, .colour = MarkColour::red},
        {.page = 0, .shape = Mark::Rectangle{{80, 500, 120, 60}}, .colour = MarkColour::purple},
    };
    // Kept outside the loop so that the second round can tell its own copy from the first round's.
    std::set<std::string> seen;
    for (const bool flatten : {false, true}) {
        // The returned optional is empty on success, so this fails as soon as a problem was
        // reported.
        EXPECT_FALSE(annotate(QString::fromStdString(documentID), marks, flatten));
        EXPECT_TRUE(model.busy().isEmpty());
        EXPECT_EQ(model.toast().toStdString(),
                  flatten ? "Annotated copy saved, marks flattened into the pages"
                          : "Annotated copy saved");
        // The one copy this save made (both carry the same fixed time).
        std::vector<DerivedFileRecord> made;
        for (const DerivedFileRecord& copy : copies()) {
            // insert().second is true just for an id not met before. In round two copies() returns
            // two records, the first is already in the set, and one is left in `made`.
            if (seen.insert(copy.id).second) {
                made.push_back(copy);
            }
        }
        // An ASSERT, because front() on an empty vector below would be undefined.
        ASSERT_EQ(made.size(), 1u);
        const std::vector<std::uint8_t> bytes = PDFTools(sample.store()).data(made.front());

        const auto [checked, report] =
            annotatePeer(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{}")}, bytes);
        EXPECT_TRUE(checked) << report.toStdString();
        // qpdf reads the annotations back: still there, or burnt in.
        const auto [shown, objects] = annotatePeer(
            QStringLiteral("qpdf"),
            {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), QStringLiteral("{}"),
             QStringLiteral("-")},
            bytes);
        EXPECT_TRUE(shown);
        // A plain text search works because --qdf writes the streams uncompressed and
        // --object-streams=disable keeps dictionaries out of packed object streams. The space in
        // "/Subtype /Ink" relies on the way qpdf writes a dictionary. With flatten false both
        // names have to be found, with flatten true neither may be.
        EXPECT_EQ(objects.contains(QStringLiteral("/FreeText")), !flatten);
        EXPECT_EQ(objects.contains(QStringLiteral("/Subtype /Ink")), !flatten);
        if (flatten) {
            const auto [read, words] = annotatePeer(QStringLiteral("pdftotext"), {QStringLiteral("{}"), QStringLiteral("-")}, bytes);
            EXPECT_TRUE(read);
            EXPECT_TRUE(words.contains(QStringLiteral("Checked against statement")))
                << words.toStdString();
        }
    }
    EXPECT_EQ(sample.store().readFile(originalPath), original);
}

TEST_F(AnnotatedCopiesOfTheModel, a_failure_leaves_no_copy_and_says_why) {
    // One point is enough to make the list of marks non-empty, so the first case below can't fail
    // for lack of marks.
    const std::vector<Mark> dot{{.shape = Mark::Pen{{{10, 10}}}}};
    const QString toastBefore = model.toast();
    struct Case {
        QString documentID;
        std::vector<Mark> marks;
        std::string problem;
    };
    // Each case breaks one thing: an unknown id with a valid mark, then a known id with no marks.
    // The message therefore points to a single cause.
    const Case cases[] = {
        {QStringLiteral("no-such-document"), dot, "That document isn't in the library."},
        {QString::fromStdString(documentID), {}, "Draw, write or highlight something on the page first."},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = annotate(c.documentID, c.marks, false);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->toStdString(), c.problem);
        EXPECT_TRUE(model.busy().isEmpty());
    }
    // Compared with the earlier toast instead of with an empty text, so it holds whatever the
    // model showed at the start.
    EXPECT_EQ(model.toast(), toastBefore);
    EXPECT_TRUE(copies().empty());

    // Without a store the callback has to run before annotateCopy returns: `problem` is read
    // straight after the call, with no event processing in between.
    model.setStore(nullptr);
    std::optional<Worded> problem;
    annotateCopy(model, QString::fromStdString(documentID), dot, false,
                 [&](std::optional<Worded> reported) { problem = std::move(reported); });
    ASSERT_TRUE(problem) << "answered at once";
    EXPECT_EQ(problem->text(), "No store is open.");
}

} // namespace annotated_copy_test
} // namespace rz
