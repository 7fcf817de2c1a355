/*
 * Runs the model's PDF tools as the interface does and checks both what the user is told and what
 * is stored. Splitting, merging and making a document from pictures add a busy entry and finish
 * later, so those tests start the work, wait until the model is idle, then look at the toast, the
 * blocking report and the review queue. Compression and runTool are checked as soon as the call
 * returns. Several tests change the store, the business or the model's state while work is
 * pending, to pin down where the result goes and what is shown. The last test needs no model: it
 * picks pictures out of clipboard data.
 */
#include "Sign/SigningFacet.h"
#include "ToolsSample.h"
#include "core/FileSizeText.h"
#include "core/Localized.h"
#include "pdftools/ToolsFixture.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <future>
#include <gtest/gtest.h>
#include <thread>

// The model's PDF tools over the sample business: the work that makes new
// documents on the worker pool under its busy entry, compression, and the
// pictures read from the clipboard; what is made is read back by qpdf and
// poppler.
namespace rz {
namespace pdf_tools_model_test {

using tools_sample::ToolsSample;

// GoogleTest builds a new fixture for each test, so busy entries, toasts and documents do not
// carry over.
class PDFToolsModel : public ::testing::Test {
protected:
    ToolsSample tools;
    // Refers into tools, so it has to be declared after it: members are initialised in order of
    // declaration.
    AppModel& model = tools.model;
};

TEST_F(PDFToolsModel, SplitIntoDocumentsChecksTheRangesThenTakesEachPartInWhileTheViewStays) {
    const std::string id = tools.invoices(4, 8101);
    const QString document = QString::fromStdString(id);
    model.go(Section::library);
    // With nothing selected and the library shown, the checks after the split can prove that it
    // moves neither.
    model.setSelectedReviewID({});
    // Taken before the split, so the new parts can be told from what was already waiting.
    const auto reviewBefore = tools.sample.queueIDs();

    // A range past the last page is refused before anything starts.
    const std::optional<Worded> refused =
        model.signing().splitIntoDocuments(document, QStringLiteral("1-2, 5"));
    // A value is the reason for refusing; nullopt means the work has started.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text(), "“5” goes past the last page: the document has 4 pages.");
    {
        // The sheet keeps showing it: switched to Arabic-Indic digits
        // meanwhile, its count reads in them.
        Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
        // Puts the default locale back at the end of the block, since the texts compared
        // afterwards are English.
        const auto western = qScopeGuard([] { Interface::setLocale(nullptr); });
        // U+0664 is the Arabic-Indic four. The refusal is worded when text() is called, not when
        // it was made, so the page count 4 changes its digits and no western 4 may remain.
        EXPECT_NE(refused->text().find("\u0664"), std::string::npos) << refused->text();
        EXPECT_EQ(refused->text().find('4'), std::string::npos) << refused->text();
    }
    EXPECT_TRUE(model.busy().isEmpty());
    // An empty range is refused like a malformed one; it does not mean the whole document.
    const std::optional<Worded> empty = model.signing().splitIntoDocuments(document, QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "“” isn't a page range. Write it like 1-3, 4, 5-8.");

    // Two parts, page 1 alone and pages 2 to 4, which gives the page counts 1 and 3 checked below.
    EXPECT_EQ(model.signing().splitIntoDocuments(document, QStringLiteral("1, 2-4")), std::nullopt);
    // Checked before the event loop turns: the entry has to be there as soon as the call returns.
    ASSERT_FALSE(model.busy().isEmpty());
    EXPECT_EQ(model.busy().front(), QStringLiteral("·Splitting…"));
    ASSERT_TRUE(tools.waitUntilIdle());
    // The message after << is evaluated only when the assertion fails, and then there is a report
    // to read.
    ASSERT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
    EXPECT_EQ(model.toast(), QStringLiteral("Split into 2 new documents, in review. The original "
                                            "stays as it is."));
    EXPECT_EQ(model.section(), Section::library);
    EXPECT_TRUE(model.selectedReviewID().isEmpty());

    // The two parts are new documents in review, of one and three pages;
    // the original is untouched.
    std::vector<int> pages;
    for (const std::string& queued : tools.sample.queueIDs()) {
        if (std::find(reviewBefore.begin(), reviewBefore.end(), queued) == reviewBefore.end()) {
            const std::vector<std::uint8_t> part = tools.originalBytes(queued);
            tools.expectSound(part);
            pages.push_back(tools.pageCount(part));
        }
    }
    // Sorted because the order of the parts in the queue is not what is tested.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<int>{1, 3}));
    // The fixture builds the same bytes again from the same arguments, so this compares the whole
    // original and not just its page count.
    EXPECT_EQ(tools.originalBytes(id), tools_fixture::invoicesPDF(4, 8101));
}

TEST_F(PDFToolsModel, SplitIntoDocumentsCountsOnePageWhenTheFileCannotBeRead) {
    // A document recorded by hand has no file: only page 1 reads, and the
    // work itself then fails into the blocking report.
    const std::string id = tools.invoices(2, 8201);
    // The path is removed by SQL, so the model has to reload before it can notice.
    tools.sample.sql("UPDATE document SET original_path = NULL WHERE id = ?", {id});
    model.reload();
    const QString document = QString::fromStdString(id);
    // The PDF had two pages, yet "1-2" is refused because the count falls back to one. "1" passes
    // that check and fails only later, in the work itself.
    EXPECT_TRUE(model.signing().splitIntoDocuments(document, QStringLiteral("1-2")));
    EXPECT_EQ(model.signing().splitIntoDocuments(document, QStringLiteral("1")), std::nullopt);
    ASSERT_TRUE(tools.waitUntilIdle());
    ASSERT_TRUE(model.blocked());
    EXPECT_EQ(model.blocked()->message,
              QStringLiteral("This document has no file: it was recorded by hand."));
    EXPECT_TRUE(model.blocked()->actions.empty());
}

TEST_F(PDFToolsModel, NewDocumentFromPicturesSelectsItInReviewAndConfirmsByCount) {
    struct Case {
        int pictures;
        QString toast;
    };
    const std::vector<Case> cases{
        {1, QStringLiteral("New document from the picture, in review.")},
        {4, QStringLiteral("New document from 4 pictures, in review.")},
    };
    // Keeps counting across both cases, so the widths run 210 for the first and 220 to 250 for the
    // second, and no two pictures are the same.
    int shade = 0;
    for (const Case& row : cases) {
        std::vector<std::vector<std::uint8_t>> pictures;
        for (int i = 0; i < row.pictures; ++i) {
            pictures.push_back(tools_fixture::pictureFile(200 + 10 * ++shade, 300, ".png", 72));
        }
        // Leaves the review section before each round; otherwise the second round would find it
        // shown already.
        model.go(Section::ledger);
        model.signing().newDocument(pictures, PDFTools::PageFit::a4);
        ASSERT_FALSE(model.busy().isEmpty());
        EXPECT_EQ(model.busy().front(), QStringLiteral("·Making a PDF…"));
        ASSERT_TRUE(tools.waitUntilIdle());
        ASSERT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
        EXPECT_EQ(model.toast(), row.toast);
        EXPECT_EQ(model.section(), Section::review);
        const std::string made = model.selectedReviewID().toStdString();
        ASSERT_FALSE(made.empty());
        const std::vector<std::uint8_t> pdf = tools.originalBytes(made);
        tools.expectSound(pdf);
        // Each picture becomes one page.
        EXPECT_EQ(tools.pageCount(pdf), row.pictures);
    }
}

TEST_F(PDFToolsModel, WorkThatFailsReportsItAndLeavesNothingBusy) {
    // No store, or nothing to work on: nothing starts and nothing is said.
    {
        // Gets services but opens no store. Merging and making a document then stay silent, while
        // splitting returns its reason to the caller.
        AppModel bare(sample_model::servicesIn(
            tools.scratch.path(), std::make_shared<FixedClock>(StonebayOctober::now())));
        bare.signing().merge({QStringLiteral("a"), QStringLiteral("b")});
        bare.signing().newDocument({tools_fixture::bytesOf("x")}, PDFTools::PageFit::image);
        EXPECT_EQ(bare.signing().splitIntoDocuments(QStringLiteral("a"), QStringLiteral("1")),
                  Worded("No store is open."));
        EXPECT_TRUE(bare.busy().isEmpty());
        EXPECT_FALSE(bare.blocked());
    }
    // No pictures, or a single document to merge, is too little to work on and is ignored without
    // a report.
    model.signing().newDocument({}, PDFTools::PageFit::image);
    model.signing().merge({QStringLiteral("only one")});
    EXPECT_TRUE(model.busy().isEmpty());

    const QString toastBefore = model.toast();
    // This passes the first check because there is something to work on; the bytes turn out to be
    // unreadable only once the work runs.
    model.signing().newDocument({tools_fixture::bytesOf("not a picture")},
                                PDFTools::PageFit::image);
    ASSERT_TRUE(tools.waitUntilIdle());
    ASSERT_TRUE(model.blocked());
    EXPECT_EQ(model.blocked()->message,
              QStringLiteral("The file couldn't be read as a PDF or an image."));
    EXPECT_EQ(model.toast(), toastBefore);

    // Clears the earlier report, so the one found after the merge can only be its own.
    model.setBlocked({});
    // One known document and one unknown: the missing one fails the whole merge.
    model.signing().merge(
        {QString::fromStdString(tools.invoices(1, 8301)), QStringLiteral("gone")});
    ASSERT_TRUE(tools.waitUntilIdle());
    ASSERT_TRUE(model.blocked());
    EXPECT_EQ(model.blocked()->message, QStringLiteral("That document isn't in the library."));
}

TEST_F(PDFToolsModel, TwoMergesAtOnceShareOneBusyEntryThatTheFirstToEndRemoves) {
    const QStringList first{QString::fromStdString(tools.invoices(1, 8401)),
                            QString::fromStdString(tools.invoices(2, 8402))};
    const QStringList second{QString::fromStdString(tools.invoices(1, 8501)),
                             QString::fromStdString(tools.invoices(1, 8502)),
                             QString::fromStdString(tools.invoices(1, 8503))};
    // Counted after the source documents are in, so only the two merged ones can raise it.
    const std::size_t queued = tools.sample.queueIDs().size();
    QStringList seen;
    // Records the busy list at each change, joined with "|"; an empty list is recorded as an empty
    // string.
    QObject::connect(&model, &AppModel::busyChanged,
                     [&] { seen.append(model.busy().join(QStringLiteral("|"))); });
    model.signing().merge(first);
    model.signing().merge(second);
    EXPECT_EQ(model.busy(),
              (QStringList{QStringLiteral("·Merging…"), QStringLiteral("·Merging…")}));
    // The work runs on the worker pool: the interface turns meanwhile.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.busy().size(), 2);
    ASSERT_TRUE(tools.waitUntilIdle());
    // Both entries went at once, when the first run ended.
    EXPECT_EQ(seen.back(), QString());
    // The first start records one entry and the second start two, which makes two matching
    // snapshots. Removing the entries one at a time would have added a third.
    EXPECT_EQ(seen.filter(QStringLiteral("·Merging…")).size(), 2);
    // The second run still ends with its new document.
    (void)QTest::qWaitFor([&] { return tools.sample.queueIDs().size() == queued + 2; }, 120'000);
    // The wait's own result is dropped because this comparison reports a timeout too. Waiting for
    // idle was not enough: the busy list empties while the second merge may still be running.
    EXPECT_EQ(tools.sample.queueIDs().size(), queued + 2);
    EXPECT_FALSE(model.blocked());
}

// Another store opened while a merge still has to write: the lock of the
// store it writes into stays until the merge is written there, and what it
// made is not shown over the store open now.
TEST_F(PDFToolsModel, AMergeKeepsItsStoreLockedUntilWrittenAndShowsNothingOverAnother) {
    const QStringList ids{QString::fromStdString(tools.invoices(1, 9101)),
                          QString::fromStdString(tools.invoices(2, 9102))};
    // Holding the store here keeps it readable after the model has moved on to another one.
    const std::shared_ptr<Store> books = model.store();
    // Counts in the first store on purpose; the model's own store is a different one by the time
    // of the last count.
    const auto documents = [&] {
        return books->writer()
            .read([](Connection& c) {
                return c.fetchValue<std::int64_t>("SELECT count(*) FROM document");
            })
            .value_or(0);
    };
    const std::int64_t before = documents();
    // The store's writer is held, so the merge cannot be written yet.
    std::promise<void> holding;
    std::promise<void> letGo;
    // Enters a write and stays inside it until letGo is set, so another write to this store has to
    // wait.
    std::thread writer([&] {
        books->writer().write([&](Connection&) {
            holding.set_value();
            letGo.get_future().wait();
        });
    });
    // Waits until the thread is really inside its write. Starting the merge earlier could let it
    // be written first, and the lock check would prove nothing.
    holding.get_future().wait();
    model.signing().merge(ids);
    tools.sample.openAnotherStore();
    ASSERT_NE(model.store(), books);
    // Has to be checked before letGo is set, while the merge cannot have been written.
    EXPECT_TRUE(tools.sample.holdsSampleLock()) << "let go while the merge was still to write";
    letGo.set_value();
    writer.join();
    ASSERT_TRUE(tools.waitUntilIdle());
    // The lock may be released a little after the busy entry goes, so it is polled for up to 20
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tools.sample.holdsSampleLock(); }, 20'000))
        << "kept once the merge was written";
    // Exactly one more document, and in the first store although another one is open.
    EXPECT_EQ(documents(), before + 1);
    EXPECT_FALSE(model.toast().startsWith(QStringLiteral("Merged"))) << model.toast().toStdString();
    EXPECT_FALSE(model.blocked());
}

// Another business made active while the pictures are made into a PDF: the
// document goes to the business it was asked for, and nothing is said over
// the one shown now.
TEST_F(PDFToolsModel, ADocumentFromPicturesStaysWithTheBusinessItWasAskedFor) {
    const std::string asked = model.entity()->id;
    const std::string other = tools.sample.otherBusiness();
    model.go(Section::ledger);
    model.signing().newDocument({tools_fixture::pictureFile(320, 240, ".png", 72)},
                                PDFTools::PageFit::a4);
    // Switched before the event loop turns, so the finished work is bound to report to a model
    // that already shows the other business.
    model.switchBusiness(QString::fromStdString(other));
    // Read after the switch, so anything the switch itself says belongs to the baseline.
    const QString shown = model.toast();
    ASSERT_TRUE(tools.waitUntilIdle());
    EXPECT_EQ(model.toast(), shown);
    EXPECT_FALSE(model.blocked());
    const auto filed = tools.sample.store().writer().read([](Connection& c) {
        return c.fetchValue<std::string>(
            "SELECT entity_id FROM document WHERE origin_path LIKE 'Images %'");
    });
    // Comparing with an optional also fails when no such document was filed at all.
    EXPECT_EQ(filed, std::optional(asked));
}

TEST_F(PDFToolsModel, CompressSavesASmallerCopyOrReportsWhyNot) {
    const std::string scan = tools.photo();
    model.signing().compress(QString::fromStdString(scan));
    // No wait is needed: compression has finished when the call returns.
    ASSERT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
    const std::vector<DerivedFileRecord> made = tools.copies(scan);
    ASSERT_EQ(made.size(), 1u);
    const std::vector<std::uint8_t> copy = tools.copyBytes(made[0]);
    tools.expectSound(copy);
    EXPECT_EQ(tools.pageCount(copy), 1);
    const auto before = static_cast<std::int64_t>(tools.originalBytes(scan).size());
    EXPECT_LT(static_cast<std::int64_t>(copy.size()), before);
    // Compares up to the arrow only, which fixes the size before; the size after depends on the
    // compression.
    EXPECT_TRUE(model.toast().startsWith(QStringLiteral("Compressed copy saved: ") +
                                         QString::fromStdString(fileSizeText(before)) +
                                         QStringLiteral(" → ")))
        << model.toast().toStdString();

    // Text pages do not get smaller: the refusal names both sizes.
    const QString toastBefore = model.toast();
    const std::string text = tools.invoices(1, 8601);
    model.signing().compress(QString::fromStdString(text));
    ASSERT_TRUE(model.blocked());
    EXPECT_TRUE(model.blocked()->message.startsWith(QStringLiteral("Already compact (")));
    EXPECT_TRUE(
        model.blocked()->message.endsWith(QStringLiteral("): the original is kept as it is.")));
    EXPECT_EQ(model.toast(), toastBefore);
    // The refused result must not be left behind as a copy.
    EXPECT_TRUE(tools.copies(text).empty());
}

TEST_F(PDFToolsModel, AToolReloadsBeforeItConfirmsAndReportsWithoutAStore) {
    const std::string id = tools.invoices(3, 8701);
    std::size_t listedAtToast = 0;
    // Counts the copies at the moment the toast changes. A toast shown before the reload would
    // find none, so the 1 expected below proves the order.
    QObject::connect(&model, &AppModel::toastChanged, [&] {
        listedAtToast = model.signing().copies(QString::fromStdString(id)).size();
    });
    // The text the tool returns becomes the toast, and true says that it ran.
    EXPECT_TRUE(model.signing().runTool([&](PDFTools& pdf) {
        pdf.rotate(id, std::nullopt, 90, tools.sample.clock->now());
        return QStringLiteral("Rotated copy saved");
    }));
    EXPECT_EQ(model.toast(), QStringLiteral("Rotated copy saved"));
    EXPECT_EQ(listedAtToast, 1u);

    AppModel bare(sample_model::servicesIn(tools.scratch.path(),
                                           std::make_shared<FixedClock>(StonebayOctober::now())));
    // Without a store the call returns false and leaves a report instead of a toast.
    EXPECT_FALSE(bare.signing().runTool([](PDFTools&) { return QStringLiteral("never"); }));
    ASSERT_TRUE(bare.blocked());
    EXPECT_EQ(bare.blocked()->message, QStringLiteral("No store is open."));
    bare.signing().compress(QStringLiteral("x"));
    EXPECT_EQ(bare.blocked()->message, QStringLiteral("No store is open."));
}

TEST(ClipboardPictures, TakeCopiedPictureFilesFirstElseThePictureDataByPreference) {
    QTemporaryDir folder;
    // Writes a real file and returns its URL, the form in which copied files reach the clipboard.
    const auto write = [&](const QString& name, const std::vector<std::uint8_t>& bytes) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return QUrl::fromLocalFile(file.fileName());
    };
    // The widths 40, 50 and 60 and the three formats make the pictures differ, so a result shows
    // which source it came from.
    const std::vector<std::uint8_t> png = tools_fixture::pictureFile(40, 30, ".png");
    const std::vector<std::uint8_t> jpeg = tools_fixture::pictureFile(50, 30, ".jpg");
    const std::vector<std::uint8_t> tiff = tools_fixture::pictureFile(60, 30, ".tif");
    const QUrl first = write(QStringLiteral("one.png"), png);
    const QUrl second = write(QStringLiteral("two.jpg"), jpeg);
    const QUrl pdf = write(QStringLiteral("letter.pdf"), tools_fixture::invoicesPDF(1));
    // Never written, so the URL is well formed but leads to no file.
    const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.png")));
    const auto bytes = [](const std::vector<std::uint8_t>& data) {
        return QByteArray(reinterpret_cast<const char*>(data.data()),
                          static_cast<qsizetype>(data.size()));
    };

    // The data entries are added in the order listed, and expected holds the exact bytes that
    // should come out.
    struct Case {
        const char* name;
        QList<QUrl> urls;
        std::vector<std::pair<QString, std::vector<std::uint8_t>>> data;
        std::vector<std::vector<std::uint8_t>> expected;
    };
    // The data cases list the preferred format last. With JPEG, TIFF and PNG added in that order
    // PNG is still taken, so the choice follows the preference and not the order of adding.
    const std::vector<Case> cases{
        {"files in their order, the data beside them ignored",
         {second, first},
         {{QStringLiteral("image/png"), tiff}},
         {jpeg, png}},
        {"a file that cannot be read is left out", {missing, first}, {}, {png}},
        {"a PDF is no picture: the data is taken",
         {pdf},
         {{QStringLiteral("image/tiff"), tiff}},
         {tiff}},
        {"PNG before TIFF and JPEG",
         {},
         {{QStringLiteral("image/jpeg"), jpeg},
          {QStringLiteral("image/tiff"), tiff},
          {QStringLiteral("image/png"), png}},
         {png}},
        {"TIFF before JPEG",
         {},
         {{QStringLiteral("image/jpeg"), jpeg}, {QStringLiteral("image/tiff"), tiff}},
         {tiff}},
        {"text only", {}, {{QStringLiteral("text/plain"), tools_fixture::bytesOf("hello")}}, {}},
    };
    for (const Case& row : cases) {
        QMimeData data;
        // Rows without files set no URL list at all, as when only picture data was copied.
        if (!row.urls.isEmpty()) {
            data.setUrls(row.urls);
        }
        for (const auto& [format, content] : row.data) {
            data.setData(format, bytes(content));
        }
        // Compares bytes, so a picture has to come through as it was copied, without being encoded
        // again.
        EXPECT_EQ(SigningFacet::picturesIn(data), row.expected) << row.name;
    }
}

} // namespace pdf_tools_model_test
} // namespace rz
