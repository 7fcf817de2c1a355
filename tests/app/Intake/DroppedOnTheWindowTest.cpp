/*
 * Drops files, links and bare data on the window's target and follows them through the intake to
 * the toast, the report and the stored document. dropMime() hands a drag to the target as the
 * window would; what it takes is worked on in the background, so waitForTally() runs the event
 * loop until the result is told. The fixture keeps the drop inbox inside a temporary folder, where
 * the tests can look at what is left.
 */
#include "Intake/IntakeFacet.h"
#include "Shell/DropTarget.h"
#include "app/model/ModelOverStore.h"
#include "intake/PrintedInvoices.h"
#include "support/TemporaryFolder.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace dropped_on_the_window_test {

namespace fs = std::filesystem;
using model_over_store::ModelOverStore;

// What the window's drop handler passes on of a drag: its URLs, and the data
// of each type the target takes with the sender's suggested name.
bool dropMime(DropTarget& target, const QMimeData& mime) {
    QVariantList data;
    const QString suggested =
        QString::fromUtf8(mime.data(QStringLiteral("application/x-kde-suggestedfilename")));
    // The target picks the types it wants from those offered, and just their bytes are copied.
    // Each entry gets the same suggested name, which is empty when the sender gave none.
    for (const QString& type : target.dataTypes(mime.formats())) {
        data.append(QVariantMap{{QStringLiteral("type"), type},
                                {QStringLiteral("name"), suggested},
                                {QStringLiteral("bytes"), mime.data(type)}});
    }
    return target.take(mime.urls(), data);
}

bool waitForTally(AppModel& model) {
    // Both conditions are needed: busy() is empty on a model at rest too, so the toast shows that
    // a run took place, and the empty busy text that it is over. After a minute the wait gives up
    // and returns false.
    return QTest::qWaitFor([&] { return !model.toast().isEmpty() && model.busy().isEmpty(); },
                           60'000);
}

class DroppedOnTheWindow : public ::testing::Test {
protected:
    DroppedOnTheWindow() {
        // Set before any drop, so that documents arriving as data are written below the test's own
        // folder.
        books.model.intake().dropInboxRoot = temporary.path() / "Drops";
        target.setModel(&books.model);
    }
    ModelOverStore books;
    testing::TemporaryFolder temporary;
    // Declared after the model it points to, and so destroyed before it.
    DropTarget target;
};

TEST_F(DroppedOnTheWindow, dropped_files_are_tallied_and_the_refused_ones_reported) {
    const fs::path invoice = temporary.path() / "facture.pdf";
    // The stream is a temporary that closes at the end of the statement, so the whole PDF is on
    // disk before the drop.
    std::ofstream(invoice, std::ios::binary)
        << pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines("F-2026-0601"));
    const fs::path notes = temporary.path() / "notes.txt";
    std::ofstream(notes) << "nothing to book";
    QMimeData mime;
    // One document, one file of a kind not read, and a web link. The link is neither counted in
    // the toast nor listed in the report.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(invoice.string())),
                  QUrl::fromLocalFile(QString::fromStdString(notes.string())),
                  QUrl(QStringLiteral("https://example.com/page"))});

    ASSERT_TRUE(dropMime(target, mime));
    ASSERT_TRUE(waitForTally(books.model));
    EXPECT_EQ(books.model.toast(),
              QStringLiteral("Added 1 document to review · 1 not a document"));
    ASSERT_TRUE(books.model.intake().intakeReport());
    // The false marks a file that was refused, as opposed to one whose intake failed.
    EXPECT_EQ(books.model.intake().intakeReport()->files,
              (std::vector<RefusedFile>{{"notes.txt", "not a kind of file it reads", false}}));
}

// A drag that carries a document only as data (a mail program's attachment)
// is written into a private folder of the drop inbox, taken in from there,
// and the folder goes once the run is over.
TEST_F(DroppedOnTheWindow, data_without_a_file_goes_through_the_drop_inbox_and_leaves_nothing) {
    QMimeData mime;
    const std::string pdf =
        pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines("F-2026-0602"));
    mime.setData(QStringLiteral("application/pdf"), QByteArray(pdf.data(), pdf.size()));
    mime.setData(QStringLiteral("application/x-kde-suggestedfilename"), "Facture 0602.pdf");

    ASSERT_TRUE(dropMime(target, mime));
    ASSERT_TRUE(waitForTally(books.model));
    EXPECT_EQ(books.model.toast(), QStringLiteral("Added 1 document to review"));
    // The name of the private folder is not known to the test, so the row is found by the end of
    // its path; the suggested file name is kept with its space.
    const auto from = books.value<std::string>(
        "SELECT origin_path FROM document WHERE origin_path LIKE '%/Facture 0602.pdf'");
    ASSERT_TRUE(from);
    EXPECT_TRUE(from->starts_with(books.model.intake().dropInboxRoot.string() + "/"));
    // The stored origin path outlives the file it names: the inbox folder itself remains, with
    // nothing in it.
    EXPECT_TRUE(fs::is_empty(books.model.intake().dropInboxRoot));
}

TEST_F(DroppedOnTheWindow, a_drag_with_nothing_to_take_is_refused_and_changes_nothing) {
    QMimeData mime;
    mime.setText(QStringLiteral("just some words"));
    EXPECT_FALSE(dropMime(target, mime));
    EXPECT_TRUE(books.model.busy().isEmpty());
    EXPECT_TRUE(books.model.toast().isEmpty());
}

} // namespace dropped_on_the_window_test
} // namespace rz
