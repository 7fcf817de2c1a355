// What a person handed in before the program closed under her is taken in
// at the next opening of the store, once, and what can no longer be found
// is named rather than lost without a word.
#include "Intake/IntakeFacet.h"
#include "app/model/AppModelFixture.h"
#include "core/Localized.h"
#include "intake/HandedInJournal.h"
#include "intake/PrintedInvoices.h"
#include "sources/DroppedFiles.h"
#include "support/CairoBytes.h"

#include <QTest>
#include <cairo.h>
#include <fstream>
#include <gtest/gtest.h>

namespace rz::app_testing {
namespace handed_before_test {

namespace fs = std::filesystem;

fs::path writeInvoice(const fs::path& path, const std::string& number) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        << pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number));
    return path;
}

struct Leftovers {
    ModelFixture fixture;
    fs::path books = fixture.makeStore("Books");
    fs::path journalFolder = fixture.home.path() / "Handed in";
    std::string storeID;
    std::string business;

    Leftovers() {
        const auto store = Store::open(books, fixture.keyring, store_test::computer(), fixedNow());
        storeID = store->storeID();
        business =
            store->writer().read([&](Connection& db) { return store->activeEntity(db)->id; });
    }
    AppServices services() {
        AppServices made = fixture.services();
        made.folders.handedIn = journalFolder;
        return made;
    }
    std::int64_t documents(AppModel& model) {
        return *model.store()->writer().read([](Connection& db) {
            return db.fetchValue<std::int64_t>("SELECT count(*) FROM document");
        });
    }
};

bool runOver(AppModel& model) {
    return QTest::qWaitFor([&] { return !model.toast().isEmpty() && model.busy().isEmpty(); },
                           60'000);
}

TEST(HandedBefore, what_a_closed_run_left_is_taken_in_once_and_a_vanished_file_is_named) {
    Interface::setLocale([] { return std::string("en"); });
    Leftovers left;
    const fs::path scans = left.fixture.home.path() / "Scans";
    const fs::path first = writeInvoice(scans / "facture-0101.pdf", "F-2026-0101");
    const fs::path dropped = writeInvoice(scans / "inbox" / "from-mail.pdf", "F-2026-0102");
    const fs::path vanished = writeInvoice(scans / "facture-0103.pdf", "F-2026-0103");
    {
        // The program that closed: three files handed in, the second from a
        // drop whose inbox went with it, nothing crossed out.
        HandedInJournal journal(left.journalFolder);
        journal.begin(left.storeID, left.business, "files", std::nullopt,
                      {{"facture-0101.pdf", first, false, std::nullopt},
                       {"from-mail.pdf", dropped, true, std::nullopt},
                       {"facture-0103.pdf", vanished, false, std::nullopt}},
                      fixedNow());
    }
    fs::remove(dropped);
    fs::remove(vanished);

    AppModel model(left.services());
    model.open(left.books);
    ASSERT_TRUE(runOver(model));
    EXPECT_EQ(model.toast().toStdString(),
              "2 documents added before the program closed were taken in now · Added 2 "
              "documents to review");
    EXPECT_EQ(left.documents(model), 2);
    ASSERT_TRUE(model.intake().intakeReport());
    const std::vector<RefusedFile> expected{
        {"facture-0103.pdf", "the file is no longer there (" + vanished.string() + ")", true}};
    EXPECT_EQ(model.intake().intakeReport()->files, expected);
    EXPECT_TRUE(HandedInJournal(left.journalFolder).pending(left.storeID).empty());

    // Opening the store again, in this program or the next, brings nothing
    // twice: a run would stand in `busy` from the moment the store opens.
    model.closeStore();
    model.open(left.books);
    EXPECT_TRUE(model.busy().isEmpty());
    model.closeStore();
    AppModel next(left.services());
    next.open(left.books);
    EXPECT_TRUE(next.busy().isEmpty());
    EXPECT_EQ(left.documents(next), 2);
}

TEST(HandedBefore, files_added_now_are_written_down_until_each_is_taken_in) {
    Interface::setLocale([] { return std::string("en"); });
    Leftovers left;
    AppModel model(left.services());
    model.open(left.books);
    model.intake().dropInboxRoot = left.fixture.home.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(model.intake().dropInboxRoot);
    const fs::path invoice =
        writeInvoice(left.fixture.home.path() / "facture-0201.pdf", "F-2026-0201");
    const fs::path dropped = writeInvoice(inbox / "facture-0202.pdf", "F-2026-0202");
    model.intake().addDocuments({invoice, dropped}, false, inbox);
    // Written down before the worker has read a byte of them; the drop's
    // file, which goes with its inbox, is kept by the journal itself.
    const auto written = HandedInJournal(left.journalFolder).pending(left.storeID);
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written[0].items.size(), 2u);
    EXPECT_EQ(written[0].items[0].original, invoice);
    EXPECT_EQ(written[0].items[0].kept, std::nullopt);
    EXPECT_EQ(written[0].items[1].original, std::nullopt);
    ASSERT_TRUE(written[0].items[1].kept);
    EXPECT_TRUE(fs::is_regular_file(*written[0].items[1].kept));
    EXPECT_EQ(written[0].businessID, left.business);
    ASSERT_TRUE(runOver(model));
    EXPECT_EQ(left.documents(model), 2);
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_TRUE(HandedInJournal(left.journalFolder).pending(left.storeID).empty());
    EXPECT_TRUE(fs::is_empty(left.journalFolder));
}

// A picture pasted before the program closed lived only in memory: the
// journal's copy becomes the document at the next opening.
TEST(HandedBefore, a_pasted_picture_left_behind_becomes_its_document) {
    Interface::setLocale([] { return std::string("en"); });
    Leftovers left;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    cairo_destroy(context);
    std::string png;
    cairo_surface_write_to_png_stream(surface, testing::appendCairoBytes, &png);
    cairo_surface_destroy(surface);
    HandedInJournal(left.journalFolder)
        .begin(left.storeID, left.business, "pictures", std::string("a4"),
               {{"Pasted picture", std::nullopt, false, png}}, fixedNow());

    AppModel model(left.services());
    model.open(left.books);
    ASSERT_TRUE(runOver(model));
    EXPECT_EQ(model.toast(), QStringLiteral("New document from the picture, in review."));
    EXPECT_EQ(left.documents(model), 1);
    EXPECT_TRUE(HandedInJournal(left.journalFolder).pending(left.storeID).empty());
}

} // namespace handed_before_test
} // namespace rz::app_testing
