/*
 * Builds bundles from temporary stores, then reads back the ZIPs, the database rows and the
 * exports folder to check what was handed over and what a failure leaves behind. Fixture opens a
 * store with one period, books documents into it and runs BundleBuilder at a fixed time in UTC, so
 * file names and event texts can be compared in full. PlainCoverSheet and StandInSigner take the
 * place of drawing and signing, and the signer's hook lets a test change files between the check
 * of the originals and their writing. One test starts this program again as a child process and
 * has it killed mid-write.
 */
#include "bundle/BundleBuilder.h"
#include "bundle/BundleDocuments.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSheet.h"
#include "bundle/CoverSigner.h"
#include "export/ZipReader.h"
#include "ledger/LedgerBooks.h"
#include "records/Record.h"
#include "store/Annotations.h"
#include "store/BuildingFolder.h"
#include "store/FileKEKStore.h"
#include "store/Hashing.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/DesktopLocales.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rz {
namespace bundle_build_test {

using ledger_books::Books;
using ledger_books::day;
using namespace std::chrono;

// Writes the title, watermark and file list as readable text behind a PDF header, so a test can
// search the sheet for a name and its digest. The result is not a complete PDF.
class PlainCoverSheet : public CoverSheet {
public:
    // Makes pdf() return no bytes, which the builder has to refuse. The call is still counted in
    // drawn.
    bool empty = false;
    // Counts the calls of pdf(), mutable because that method is const, and atomic so that the
    // count also holds when the sheet is drawn on another thread than the test's.
    mutable std::atomic<int> drawn{0};
    std::vector<std::uint8_t> pdf(const CoverSheetContent& content) const override {
        ++drawn;
        if (empty)
            return {};
        std::string page = "%PDF-1.4 " + content.title + content.watermark.value_or("");
        for (const auto& [name, digest] : content.files) {
            // The newline before and the space after a name let a test search for the whole entry:
            // "\nledger.csv " cannot match the tail of a longer path.
            page += "\n" + name + " " + digest;
        }
        return std::vector<std::uint8_t>(page.begin(), page.end());
    }
};

// 3 November 2026, 14:05 UTC, which appears in bundle names as 20261103-1405.
const Instant buildNow = sys_days{2026y / November / 3} + 14h + 5min;

// The members' order matters: books is opened from folder and keyring, so both are declared before
// it, and it is destroyed before them.
struct Fixture {
    testing::TemporaryFolder folder;
    StoreKeyring keyring;
    Books books;
    PlainCoverSheet cover;
    // Counts the originals booked so far. It gives each one its id and the letter that fills it.
    int saved = 0;
    // The checked originals the builder holds for writing; beyond it they
    // are read and checked again as they are written.
    std::int64_t held = BundleBuilder::defaultHeldBytes;

    // The default keyring serves tests that stay in this process; the killed build passes one kept
    // in files, which its child process can open too.
    explicit Fixture(StoreKeyring chosen = testing::testingKeyring())
        : keyring(std::move(chosen)), books{Currency::eur(), 1,
                                            Store::open(folder.path(), keyring,
                                                        store_test::computer(),
                                                        store_test::now())} {
        // The tests name this period by its id, "oct", and booked() puts its documents there.
        const auto period =
            PeriodRecord::create("oct", books.entity, PeriodRecord::Kind::month, day("2026-10-01"),
                                 day("2026-10-31"), PeriodRecord::Status::open, 0, 0);
        books.write([&](Connection& c) { Record::insert(c, period); });
    }

    // Saves an original of the given size, books a document for it in "oct" and returns the
    // document's id. The fixed date and counterparty lead to names such as
    // originals/2026-10-0001_Acme_2026-10-05.pdf in the bundle.
    std::string booked(const std::string& ledgerNo, std::size_t size,
                       DocumentRecord::Status status = DocumentRecord::Status::approved) {
        // The letter is taken before saved is raised: the first original is all 'a' with the id
        // orig-1, the second all 'b' with orig-2. Originals of equal size thus still differ in
        // their digests. The bytes are filler, not a PDF.
        const std::vector<std::uint8_t> content(size, static_cast<std::uint8_t>('a' + saved));
        const auto original =
            books.store().saveOriginal(content, "pdf", 2026, "orig-" + std::to_string(++saved));
        return books.add([&](DocumentRecord& d) {
            d.status = status;
            d.periodId = "oct";
            d.ledgerNo = ledgerNo;
            d.docDate = day("2026-10-05");
            d.counterpartyName = "Acme";
            // Path, digest and size are copied from what the store saved, so the record agrees
            // with the file until a test changes one of them.
            d.originalPath = original.path;
            d.originalSha256 = original.sha256;
            d.originalBytes = original.bytes;
        });
    }

    // Makes a new builder for each call, so a change to held between two builds takes effect in
    // the second. The caller's options are copied and left as they were.
    BundleResult build(const BundleScope& scope, const BundleOptions& options = {}) {
        BundleOptions zoned = options;
        // Replaces whatever zone the caller gave, so the time in file names does not depend on the
        // computer's own zone.
        zoned.timeZone = "UTC";
        BundleBuilder builder(books.store(), cover);
        builder.holdCheckedOriginalsUpTo(held);
        return builder.build(scope, zoned, buildNow);
    }

    std::int64_t count(const std::string& table) {
        return books.read([&](Connection& c) {
            // A count without grouping yields one row even for an empty table, so the row is read
            // without a check. The table name becomes part of the SQL text and has to be a fixed
            // name.
            return c.fetchOne("SELECT count(*) AS n FROM " + table)->get<std::int64_t>("n");
        });
    }

    // Tells whether a build left anything behind. Destination folders that are empty do not count,
    // but a building folder does, even with nothing in it.
    bool exportsHoldFiles() {
        const auto exports = folder.path() / "exports";
        // The directory iterator throws on a missing folder, and a build refused early may not
        // have made one.
        if (!std::filesystem::exists(exports))
            return false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(exports)) {
            if (entry.is_regular_file() ||
                entry.path().filename().string().starts_with(".building-"))
                return true;
        }
        return false;
    }
};

TEST(BundleBuild, a_period_is_handed_over_as_one_recorded_part) {
    Fixture f;
    f.booked("2026-10-0001", 1000);
    // A rejected document that has a ledger number is still handed over: it counts among the 2
    // documents as well as being the 1 void, and its file name starts with VOID_.
    f.booked("2026-10-0002", 500, DocumentRecord::Status::rejected); // voided
    const BundleResult result = f.build(BundleScope::ofPeriod("oct"));

    const std::string name = "RizozazezRezir_AtelierNord_2026-10_20261103-1405.zip";
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0], f.folder.path() / "exports/AtelierNord/2026-10" / name);
    EXPECT_EQ(result.record.path, "exports/AtelierNord/2026-10/" + name);
    EXPECT_EQ(result.record.sha256, Hashing::sha256Hex(result.files[0]));
    EXPECT_EQ(result.documents, 2);
    EXPECT_EQ(result.voids, 1);
    EXPECT_EQ(result.bytes, static_cast<std::int64_t>(std::filesystem::file_size(result.files[0])));
    EXPECT_EQ(result.warnings, std::vector<BundleWarning>{BundleWarning::notSigned()});
    // The building folder is named after the bundle's id and must be gone once the part is in
    // place.
    EXPECT_FALSE(
        std::filesystem::exists(f.folder.path() / ("exports/.building-" + result.record.id)));

    const auto zip = ZipReader::open(result.files[0]);
    // Five files come before the originals. The test of originals read ahead counts on this when
    // it looks for the first original at index 5.
    EXPECT_EQ(zip.names(), (std::vector<std::string>{
                               "cover-sheet.pdf", "documents.json", "ledger.csv", "ledger.xlsx",
                               "manifest.csv", "originals/2026-10-0001_Acme_2026-10-05.pdf",
                               "originals/VOID_2026-10-0002_Acme_2026-10-05.pdf"}));
    EXPECT_EQ(zip.data("originals/2026-10-0001_Acme_2026-10-05.pdf")->size(), 1000u);
    // Method 0 is ZIP's code for stored, so the cover sheet goes in without compression.
    EXPECT_EQ(zip.entry("cover-sheet.pdf")->method, 0);
    const auto list = BundleDocuments::decode(*zip.data("documents.json"));
    EXPECT_EQ(list.bundleId, result.record.id);

    // Recorded with its period linked and its event.
    EXPECT_EQ(f.count("bundle"), 1);
    const auto options = nlohmann::json::parse(*result.record.optionsJson);
    EXPECT_EQ(options["label"], "2026-10");
    EXPECT_EQ(options["signed"], false);
    EXPECT_EQ(options["parts"][0]["file"], name);
    f.books.read([&](Connection& c) {
        EXPECT_EQ(c.fetchOne("SELECT bundle_id FROM period WHERE id = 'oct'")
                      ->get<std::string>("bundle_id"),
                  result.record.id);
        // Handing over a whole period freezes none of its documents, unlike a supplement.
        EXPECT_EQ(c.fetchOne("SELECT count(*) AS n FROM document WHERE frozen = 1")
                      ->get<std::int64_t>("n"),
                  0);
        const auto event =
            c.fetchOne("SELECT summary, details_json FROM event WHERE kind = 'exported'");
        // An ASSERT cannot be used here: it returns without a value, and this lambda returns an
        // int. The failure is recorded by hand and the lambda left before the missing row is read.
        if (!event) {
            ADD_FAILURE() << "no event";
            return 0;
        }
        EXPECT_EQ(event->get<std::string>("summary"),
                  "Made the October 2026 bundle: 2 documents, 1 void, 1 part, 0.0 MB");
        EXPECT_EQ(event->get<std::string>("details_json"),
                  "{\"bundle_id\":\"" + result.record.id + "\"}");
        return 0;
    });

    // The same scope again within the minute: its name carries the id's end.
    const BundleResult second = f.build(BundleScope::ofPeriod("oct"));
    // File names give the time to the minute, so the second build would collide with the first.
    // substr(32) keeps what follows the id's first 32 characters, and throws if the id is shorter
    // than that.
    EXPECT_EQ(second.files[0].filename().string(),
              "RizozazezRezir_AtelierNord_2026-10_20261103-1405-" + second.record.id.substr(32) +
                  ".zip");
    // The first bundle is neither replaced nor removed by the second.
    EXPECT_TRUE(std::filesystem::exists(result.files[0]));
}

TEST(BundleBuild, split_parts_each_carry_the_cover_sheet_and_manifest) {
    Fixture f;
    f.booked("2026-10-0001", 150'000);
    f.booked("2026-10-0002", 120'000);
    BundleOptions options;
    // The originals come to 150,000 + 120,000 = 270,000 bytes, below this limit, and two parts are
    // still expected: more than the originals counts towards a split.
    options.splitBytes = 300'000;
    options.warnBytes = 100'000;
    const BundleResult result = f.build(BundleScope::ofPeriod("oct"), options);
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.files[1].filename().string(),
              "RizozazezRezir_AtelierNord_2026-10_20261103-1405_part2of2.zip");
    const auto first = ZipReader::open(result.files[0]);
    const auto second = ZipReader::open(result.files[1]);
    // The second part repeats the cover sheet and manifest but not the ledgers or documents.json.
    // Its manifest being listed here also means that the comparison below is not between two
    // missing files.
    EXPECT_EQ(second.names(),
              (std::vector<std::string>{"cover-sheet.pdf", "manifest.csv",
                                        "originals/2026-10-0002_Acme_2026-10-05.pdf"}));
    EXPECT_EQ(first.data("manifest.csv"), second.data("manifest.csv"));
    EXPECT_EQ(result.record.parts, 2);
    // One warning is for the size, set off by the low warnBytes, and it has to come first in the
    // list.
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0].warningCase(), BundleWarning::Case::overMailLimit);
}

// The period is handed over once, then a further document is booked and a supplement made. It
// takes 1 of the 2 documents and freezes that one, while the period goes on naming the first
// bundle as its own.
TEST(BundleBuild, a_supplement_freezes_its_documents_and_keeps_the_period_link) {
    Fixture f;
    f.booked("2026-10-0001", 10);
    const BundleResult first = f.build(BundleScope::ofPeriod("oct"));
    f.booked("2026-10-S1", 10);
    const BundleResult supplement = f.build(BundleScope::ofSupplement("oct"));
    EXPECT_EQ(supplement.documents, 1);
    f.books.read([&](Connection& c) {
        EXPECT_EQ(c.fetchOne("SELECT bundle_id FROM period WHERE id = 'oct'")
                      ->get<std::string>("bundle_id"),
                  first.record.id);
        EXPECT_EQ(c.fetchOne("SELECT count(*) AS n FROM document WHERE frozen = 1")
                      ->get<std::int64_t>("n"),
                  1);
        return 0;
    });
}

TEST(BundleBuild, a_span_links_every_period_and_files_each_document_under_its_period) {
    Fixture f;
    const auto november =
        PeriodRecord::create("nov", f.books.entity, PeriodRecord::Kind::month, day("2026-11-01"),
                             day("2026-11-30"), PeriodRecord::Status::open, 0, 0);
    f.books.write([&](Connection& c) { Record::insert(c, november); });
    f.booked("2026-10-0001", 10);
    const std::string late = f.booked("2026-11-0001", 10);
    // booked() files under "oct" with an October date, so the second document is moved to November
    // directly in the database.
    f.books.sql("UPDATE document SET period_id = 'nov', doc_date = '2026-11-02' WHERE id = ?",
                {late});
    const BundleSpan span{f.books.entity, BundleSpan::Kind::custom, day("2026-10-01"),
                          day("2026-11-30"), 1};
    const BundleResult result = f.build(BundleScope::ofSpan(span));

    // A span has no single period, so periodId stays empty and the ids are listed instead. They
    // follow the calendar, "oct" before "nov", where sorting by id would turn them round.
    EXPECT_FALSE(result.record.periodId.has_value());
    EXPECT_EQ(result.record.periodIdsJson, "[\"oct\",\"nov\"]");
    const auto options = nlohmann::json::parse(*result.record.optionsJson);
    EXPECT_EQ(options["span"], "custom");
    EXPECT_EQ(options["periods"].size(), 2u);
    f.books.read([&](Connection& c) {
        EXPECT_EQ(
            c.fetchOne("SELECT count(*) AS n FROM period WHERE bundle_id = ?", {result.record.id})
                ->get<std::int64_t>("n"),
            2);
        return 0;
    });
    const auto zip = ZipReader::open(result.files[0]);
    std::vector<std::string> originals;
    for (const auto& name : zip.names()) {
        if (name.starts_with("originals/"))
            originals.push_back(name);
    }
    ASSERT_EQ(originals.size(), 2u);
    // Finding the text at position 0 makes it a prefix: with two periods, the originals lie in a
    // folder named as that period is in the options.
    EXPECT_EQ(originals[0].find("originals/" + options["periods"][0].get<std::string>() + "/"), 0u)
        << originals[0];
    EXPECT_EQ(originals[1].find("originals/" + options["periods"][1].get<std::string>() + "/"), 0u)
        << originals[1];
}

// Built on a French or Arabic desktop, the workbook's column widths, the
// event's size and the bundle's JSON keep their full stops.
TEST(BundleBuild, numbers_in_the_bundle_keep_the_full_stop_under_a_desktop_language) {
    for (const char* name : testing::desktopLocales) {
        Fixture f;
        // 1,250,000 bytes are 1.25 MB, half way between 1.2 and 1.3, so the summary may end in
        // either. A decimal comma, as in 1,3 MB, would fail both.
        f.booked("2026-10-0001", 1'250'000);
        // Set after the store is made and the document booked, so it is the build that runs under
        // the desktop's language. The former locale has to come back before the next round.
        const testing::ScopedLocale desktop(name);
        if (!desktop.available()) {
            // Skipping leaves the whole test, so the first locale that is missing also ends the
            // rounds for those after it.
            GTEST_SKIP() << "the locale " << name << " is not generated on this computer";
        }
        const BundleResult result = f.build(BundleScope::ofPeriod("oct"));
        const auto zip = ZipReader::open(result.files.at(0));
        const auto workbook = zip.data("ledger.xlsx");
        ASSERT_TRUE(workbook) << name;
        // A workbook is itself a ZIP, so the sheet is read through a second reader over the bytes
        // of the first.
        const auto sheet = ZipReader(*workbook).data("xl/worksheets/sheet1.xml");
        ASSERT_TRUE(sheet) << name;
        const std::string xml(sheet->begin(), sheet->end());
        EXPECT_TRUE(std::regex_search(xml, std::regex("<col [^>]*width=\"[0-9]+\\.[0-9]\"")))
            << name;
        EXPECT_FALSE(std::regex_search(xml, std::regex("width=\"[0-9]+,"))) << name;
        // With exceptions turned off, text that is not JSON gives a discarded value instead of a
        // throw, and the failure can name the locale.
        EXPECT_FALSE(nlohmann::json::parse(*zip.data("documents.json"), nullptr, false)
                         .is_discarded())
            << name;
        f.books.read([&](Connection& c) {
            const std::string summary =
                c.fetchOne("SELECT summary FROM event WHERE kind = 'exported'")
                    ->get<std::string>("summary");
            EXPECT_TRUE(summary.ends_with(", 1.3 MB") || summary.ends_with(", 1.2 MB"))
                << name << ": " << summary;
            return 0;
        });
    }
}

TEST(BundleBuild, failures_leave_no_part_row_or_event_behind) {
    {
        // These books have no folder on disk, so there is nowhere to put exports and the build is
        // refused for that reason.
        Books memory;
        PlainCoverSheet cover;
        try {
            BundleBuilder(memory.store(), cover).build(BundleScope::ofPeriod("oct"), {}, buildNow);
            FAIL();
        } catch (const BundleError& error) {
            EXPECT_EQ(error, BundleError::noStoreFolder());
        }
    }
    Fixture f;
    EXPECT_THROW(f.build(BundleScope::ofPeriod("oct")), BundleError); // nothing to hand over
    f.booked("2026-10-0001", 10);
    // The sheet comes back empty, and the building folder has to be gone again along with any file
    // in it.
    f.cover.empty = true;
    try {
        f.build(BundleScope::ofPeriod("oct"));
        FAIL();
    } catch (const BundleError& error) {
        EXPECT_EQ(error, BundleError::emptyCoverSheet());
    }
    EXPECT_FALSE(f.exportsHoldFiles());

    // The final transaction fails: the parts already in place go again.
    f.cover.empty = false;
    // The trigger makes the insert into event fail inside the build's final transaction. The
    // bundle row has to be rolled back with it, so the table is still empty below. The error need
    // not be a BundleError, hence the check for any exception.
    f.books.sql("CREATE TRIGGER refuse_event BEFORE INSERT ON event BEGIN "
                "SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_ANY_THROW(f.build(BundleScope::ofPeriod("oct")));
    EXPECT_FALSE(f.exportsHoldFiles());
    EXPECT_EQ(f.count("bundle"), 0);
}

// Stands in for the business's certificate; may meddle with the store while
// it signs, which happens between preparing a bundle and writing it.
class StandInSigner : public CoverSigner {
public:
    // Run inside sign(), before the signed copy is made. It may be left empty, in which case
    // signing does nothing to the store.
    std::function<void()> meanwhile;
    // The reason of the latest call, mutable because sign() is const. The test reads it after the
    // build has returned.
    mutable std::string reasonGiven;
    std::string name() const override { return "Atelier Nord SAS"; }
    std::vector<std::uint8_t> sign(std::span<const std::uint8_t> pdf,
                                   std::string_view reason) const override {
        reasonGiven = reason;
        if (meanwhile)
            meanwhile();
        std::vector<std::uint8_t> signedPdf(pdf.begin(), pdf.end());
        // The mark goes at the end and the rest is kept, so a test can tell both that the drawn
        // sheet was used and that it was signed.
        const std::string mark = "%signed";
        signedPdf.insert(signedPdf.end(), mark.begin(), mark.end());
        return signedPdf;
    }
};

TEST(BundleBuild, a_signed_cover_sheet_replaces_the_drawn_one_in_every_part) {
    Fixture f;
    f.booked("2026-10-0001", 70'000);
    f.booked("2026-10-0002", 70'000);
    auto signer = std::make_shared<StandInSigner>();
    BundleOptions options;
    options.coverSigner = signer;
    // Two originals of 70,000 bytes make 140,000, over this limit, so there are two parts to look
    // for the signed sheet in.
    options.splitBytes = 100'000;
    const BundleResult result = f.build(BundleScope::ofPeriod("oct"), options);
    ASSERT_EQ(result.files.size(), 2u);
    // The reason carries the bundle's id, so the id must be settled before the sheet is signed and
    // stay the same in the record.
    EXPECT_EQ(signer->reasonGiven, "Rizozazez Zudur bundle " + result.record.id);
    for (const auto& file : result.files) {
        const auto cover = *ZipReader::open(file).data("cover-sheet.pdf");
        const std::string text(cover.begin(), cover.end());
        EXPECT_TRUE(text.starts_with("%PDF-1.4 ")) << text;
        EXPECT_TRUE(text.ends_with("%signed")) << text;
    }
    // Counts just this kind of warning, so others may be present without failing the test.
    EXPECT_EQ(
        std::count(result.warnings.begin(), result.warnings.end(), BundleWarning::notSigned()), 0);
    EXPECT_EQ(nlohmann::json::parse(*result.record.optionsJson)["signed"], true);
}

// An original replaced in the store after it was checked: one held since its
// check goes in as it was checked, one read again is refused.
TEST(BundleBuild, an_original_that_changes_before_it_is_written_never_goes_in) {
    // With the default limit, the two originals of 1,000 bytes stay in memory after their check.
    // With 0 none does, and they are read from the store again for writing.
    for (const std::int64_t held : {BundleBuilder::defaultHeldBytes, std::int64_t{0}}) {
        Fixture f;
        f.held = held;
        f.booked("2026-10-0001", 1000);
        const std::string changed = f.booked("2026-10-0002", 1000);
        const auto path = *f.books.document(changed).originalPath;
        // Read before the build, since the file holds other bytes once the signer has run.
        const auto checked = f.books.store().readFile(path);
        auto signer = std::make_shared<StandInSigner>();
        signer->meanwhile = [&] {
            // Another sealed file of the same size takes the original's place.
            const std::vector<std::uint8_t> other(1000, 'z');
            // Saved through the store, the replacement opens like any original and has the right
            // size; its digest gives it away. It is all 'z', a letter booked() has not reached.
            const auto swapped = f.books.store().saveOriginal(other, "pdf", 2026, "orig-swapped");
            // Without overwrite_existing, copy_file reports an error when the target is already
            // there.
            std::filesystem::copy_file(f.books.store().url(swapped.path), f.books.store().url(path),
                                       std::filesystem::copy_options::overwrite_existing);
        };
        BundleOptions options;
        options.coverSigner = signer;
        if (held > 0) {
            const BundleResult result = f.build(BundleScope::ofPeriod("oct"), options);
            const auto zip = ZipReader::open(result.files.at(0));
            EXPECT_EQ(zip.data("originals/2026-10-0002_Acme_2026-10-05.pdf"), checked);
            continue;
        }
        try {
            f.build(BundleScope::ofPeriod("oct"), options);
            // Records the failure without leaving the test, so the checks after the catch still
            // run.
            ADD_FAILURE() << "built";
        } catch (const BundleError& error) {
            EXPECT_EQ(error.errorCase(), BundleError::Case::checksumMismatch);
            EXPECT_EQ(error.ledgerNo(), "2026-10-0002");
            EXPECT_EQ(error.date(), "5 Oct");
        }
        EXPECT_FALSE(f.exportsHoldFiles());
        EXPECT_EQ(f.count("bundle"), 0);
    }
}

// The cover sheet is drawn while the originals are checked, from what their
// records say; it must list what the bundle holds, drawn again when the
// originals turn out otherwise.
TEST(BundleBuild, the_cover_sheet_lists_what_the_bundle_holds) {
    // draws is how often the cover sheet should be drawn for a document of 1,000 bytes whose
    // record gives recordedBytes as its size.
    struct Case {
        const char* what;
        std::optional<std::int64_t> recordedBytes;
        int draws;
    };
    // With the right size the early sheet stands: one drawing. With 999 it is drawn early, found
    // to be wrong and drawn again: two. With no size recorded it is drawn once, when the check has
    // supplied what was missing.
    for (const Case& c : {Case{"as recorded", 1000, 1}, Case{"size recorded wrong", 999, 2},
                          Case{"size not recorded", std::nullopt, 1}}) {
        Fixture f;
        f.booked("2026-10-0001", 500);
        const std::string doc = f.booked("2026-10-0002", 1000);
        // A DatabaseValue made without an argument stores NULL, so the record has no size at all.
        f.books.sql("UPDATE document SET original_bytes = ? WHERE id = ?",
                    {c.recordedBytes ? DatabaseValue(*c.recordedBytes) : DatabaseValue(), doc});
        const BundleResult result = f.build(BundleScope::ofPeriod("oct"));
        EXPECT_EQ(f.cover.drawn.load(), c.draws) << c.what;
        const auto zip = ZipReader::open(result.files.at(0));
        const auto cover = *zip.data("cover-sheet.pdf");
        const std::string text(cover.begin(), cover.end());
        for (const std::string name : {"ledger.csv", "manifest.csv", "documents.json",
                                       "originals/2026-10-0002_Acme_2026-10-05.pdf"}) {
            // Hashes the file as it lies in the ZIP and looks for that digest beside its name, so
            // a sheet left over from wrong records would be found out.
            EXPECT_NE(text.find("\n" + name + " " + Hashing::sha256Hex(*zip.data(name))),
                      std::string::npos)
                << c.what << ": " << name << "\n"
                << text;
        }
    }
}

// The notes on the scope's documents go into the first part, whether they
// are exported while the cover sheet is drawn early or after it is drawn.
TEST(BundleBuild, the_notes_on_its_documents_go_into_the_first_part) {
    // Clearing the second document's size keeps the sheet from being drawn early, which sends the
    // notes down the other path.
    for (const bool sizeRecorded : {true, false}) {
        Fixture f;
        f.booked("2026-10-0001", 500);
        const std::string doc = f.booked("2026-10-0002", 1000);
        if (!sizeRecorded) {
            f.books.sql("UPDATE document SET original_bytes = NULL WHERE id = ?", {doc});
        }
        ASSERT_TRUE(Annotations(f.books.store())
                        .add(doc, "Receipt for the October rent", "Sam",
                             AnnotationRecord::Role::owner, buildNow));
        BundleOptions options;
        // One byte is less than either original, so each goes into a part of its own. The note
        // belongs to the second document, whose original is in part two, yet it is looked for in
        // part one.
        options.splitBytes = 1;
        const BundleResult result = f.build(BundleScope::ofPeriod("oct"), options);
        ASSERT_EQ(result.files.size(), 2u) << sizeRecorded;
        EXPECT_EQ(result.warnings, std::vector<BundleWarning>{BundleWarning::notSigned()});
        const auto notes = ZipReader::open(result.files[0]).data("annotations.json");
        ASSERT_TRUE(notes) << sizeRecorded;
        EXPECT_NE(std::string(notes->begin(), notes->end()).find("Receipt for the October rent"),
                  std::string::npos);
        EXPECT_FALSE(ZipReader::open(result.files[1]).data("annotations.json"));
    }
}

// A sealed original damaged on disk does not open: the bundle is refused
// before anything is written, whether its bytes would have been held or read
// again.
TEST(BundleBuild, a_damaged_original_is_refused) {
    // Both limits must end in the same refusal, because the damage is met during the check, which
    // comes before any writing.
    for (const std::int64_t held : {BundleBuilder::defaultHeldBytes, std::int64_t{0}}) {
        Fixture f;
        f.held = held;
        f.booked("2026-10-0001", 1000);
        // Large enough that the byte at offset 100,000, which is changed below, lies well inside
        // the file.
        const std::string damaged = f.booked("2026-10-0002", 200'000);
        const auto file = f.books.store().url(*f.books.document(damaged).originalPath);
        {
            // Flipped, not overwritten: a byte that already held the value
            // written would leave the file sound one run in 256.
            std::fstream sealed(file, std::ios::binary | std::ios::in | std::ios::out);
            // The stream is opened for reading and writing without truncation, so the rest of the
            // file stays as it is. The enclosing block closes it, which gets the change to the
            // file before the build reads it.
            sealed.seekg(100'000);
            const int byte = sealed.get();
            ASSERT_NE(byte, std::char_traits<char>::eof());
            // get() has moved on by one, and a file stream must be repositioned between a read and
            // a write.
            sealed.seekp(100'000);
            // Turning over all eight bits gives a different byte whatever was there: 0x00 becomes
            // 0xff and 0x41 becomes 0xbe.
            sealed.put(static_cast<char>(byte ^ 0xff));
        }
        try {
            f.build(BundleScope::ofPeriod("oct"));
            ADD_FAILURE() << "built with " << held;
        } catch (const BundleError& error) {
            // An original that does not open is reported in the same way as one whose digest
            // differs, with its ledger number, counterparty and date.
            EXPECT_EQ(error, BundleError::checksumMismatch("2026-10-0002", "Acme", "5 Oct"));
        }
        EXPECT_FALSE(f.exportsHoldFiles());
        EXPECT_EQ(f.count("bundle"), 0);
    }
}

// Originals are read again a little ahead of the writer: one larger than all
// it reads ahead must still go in, whole and in its place, and of several
// originals that changed the first in the bundle's order is the one reported.
TEST(BundleBuild, originals_read_ahead_go_in_whole_and_in_order) {
    Fixture f;
    // Room for some of the originals: the others are read again in between.
    f.held = 1'000'000;
    // The original of 17,000,000 bytes is beyond the held limit by itself; the other 23 come to
    // 395,190 bytes together. It stands second, so there are originals to write on both sides of
    // it.
    std::vector<std::size_t> sizes{5'000, 17'000'000, 300'000, 70'000};
    for (int i = 0; i < 20; ++i) {
        sizes.push_back(1'000 + static_cast<std::size_t>(i));
    }
    std::vector<std::string> docs;
    char ledgerNo[32];
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Padding to four digits keeps the ledger numbers in the same order as the indexes: 0
        // gives 2026-10-0001 and 23 gives 2026-10-0024.
        std::snprintf(ledgerNo, sizeof ledgerNo, "2026-10-%04zu", i + 1);
        docs.push_back(f.booked(ledgerNo, sizes[i]));
    }
    const BundleResult result = f.build(BundleScope::ofPeriod("oct"));
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.record.sha256, Hashing::sha256Hex(result.files[0]));
    const auto zip = ZipReader::open(result.files[0]);
    const auto names = zip.names();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::snprintf(ledgerNo, sizeof ledgerNo, "2026-10-%04zu", i + 1);
        const std::string name = std::string("originals/") + ledgerNo + "_Acme_2026-10-05.pdf";
        // Checks the place as well as the content: index 1, the largest original, has to be
        // names[6].
        EXPECT_EQ(names[5 + i], name);
        const auto data = zip.data(name);
        ASSERT_TRUE(data.has_value()) << name;
        EXPECT_EQ(*data, f.books.store().readFile(*f.books.document(docs[i]).originalPath)) << name;
    }

    // Two originals change while the cover sheet is signed; none is held.
    f.held = 0;
    auto signer = std::make_shared<StandInSigner>();
    signer->meanwhile = [&] {
        // The later original is replaced first: index 21 is 2026-10-0022 and index 9 is
        // 2026-10-0010. Reporting 0010 therefore shows that the bundle's order decides, not the
        // order of the changes.
        for (const std::size_t i : {std::size_t{21}, std::size_t{9}}) {
            // The replacement keeps the size, so the difference lies in the content alone: 'z' in
            // place of 'v' or 'j'.
            const std::vector<std::uint8_t> other(sizes[i], 'z');
            const auto swapped = f.books.store().saveOriginal(other, "pdf", 2026,
                                                              "orig-swapped-" + std::to_string(i));
            std::filesystem::copy_file(
                f.books.store().url(swapped.path),
                f.books.store().url(*f.books.document(docs[i]).originalPath),
                std::filesystem::copy_options::overwrite_existing);
        }
    };
    BundleOptions options;
    options.coverSigner = signer;
    try {
        f.build(BundleScope::ofPeriod("oct"), options);
        ADD_FAILURE() << "built";
    } catch (const BundleError& error) {
        EXPECT_EQ(error.errorCase(), BundleError::Case::checksumMismatch);
        EXPECT_EQ(error.ledgerNo(), "2026-10-0010");
    }
    // The one row is from the first build; the refused one has added none.
    EXPECT_EQ(f.count("bundle"), 1);
}

TEST(BundleBuild, a_pdf_carrying_a_factur_x_invoice_hands_its_xml_over_beside_it) {
    Fixture f;
    std::ifstream in(std::string(RZ_SOURCE_DIR) +
                         "/tests/fuzz/seeds/extract_pdf_attachment_fuzz/factur-x.pdf",
                     std::ios::binary);
    const std::vector<std::uint8_t> pdf((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
    // A file that could not be opened also ends up as an empty vector, so this catches a missing
    // sample.
    ASSERT_FALSE(pdf.empty());
    // booked() fills its originals with a letter, so this document is booked by hand with the same
    // fields around a real PDF.
    const auto original = f.books.store().saveOriginal(pdf, "pdf", 2026, "orig-fx");
    f.books.add([&](DocumentRecord& d) {
        d.status = DocumentRecord::Status::approved;
        d.periodId = "oct";
        d.ledgerNo = "2026-10-0001";
        d.docDate = day("2026-10-05");
        d.counterpartyName = "Acme";
        d.originalPath = original.path;
        d.originalSha256 = original.sha256;
        d.originalBytes = original.bytes;
    });
    const BundleResult result = f.build(BundleScope::ofPeriod("oct"));
    const auto zip = ZipReader::open(result.files.at(0));
    // The cover sheet drawn before the invoice was found was drawn again.
    const auto cover = *zip.data("cover-sheet.pdf");
    // The text searched for begins with a newline and ends with a space, as the plain cover sheet
    // writes its entries, so the whole name has to match.
    EXPECT_NE(std::string(cover.begin(), cover.end())
                  .find("\ne-invoices/2026-10-0001_Acme_2026-10-05.factur-x.xml "),
              std::string::npos);
    const auto xml = zip.data("e-invoices/2026-10-0001_Acme_2026-10-05.factur-x.xml");
    ASSERT_TRUE(xml);
    const std::string text(xml->begin(), xml->end());
    EXPECT_TRUE(text.starts_with("<?xml")) << text.substr(0, 80);
    EXPECT_NE(text.find("urn:factur-x.eu:1p0:basic"), std::string::npos);
    // The XML is an extra copy: the PDF it came from goes in unchanged, byte for byte.
    EXPECT_EQ(*zip.data("originals/2026-10-0001_Acme_2026-10-05.pdf"), pdf);
    const auto manifest = *zip.data("manifest.csv");
    const std::string lines(manifest.begin(), manifest.end());
    EXPECT_NE(lines.find("e-invoices/2026-10-0001_Acme_2026-10-05.factur-x.xml"), std::string::npos)
        << lines;
}

// The building folders under the store's exports folder, by name.
std::vector<std::string> buildingFolders(const std::filesystem::path& storeFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // Given an error code, the iterator does not throw on a missing exports folder but starts at
    // its end, and the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(storeFolder / "exports", error)) {
        if (entry.path().filename().string().starts_with(".building-"))
            names.push_back(entry.path().filename().string());
    }
    // Directories are listed in no fixed order, so the names are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
}

// These two environment variables carry the store's folder and the keys' folder from
// buildKilledMidWrite to the child process.
constexpr const char* killedBuildStore = "RZ_KILLED_BUILD_STORE";
constexpr const char* killedBuildKeys = "RZ_KILLED_BUILD_KEYS";

// Where a killed build's keys are kept: in files, so that the build's own
// process finds them.
StoreKeyring keyringIn(const std::filesystem::path& folder) {
    return {std::make_shared<testing::FileKEKStore>(folder), testing::fastScrypt};
}

// The build that is killed, in a process of its own: this program started
// again for this test alone (a fork of a process whose helper threads hold
// their locks could never build). It is stopped by the system as it writes
// past the file size limit it was started with: a part's ZIP, half written.
TEST(BundleBuildKilled, builds_the_store_it_is_given) {
    const char* folder = std::getenv(killedBuildStore);
    const char* keys = std::getenv(killedBuildKeys);
    // In an ordinary run of the tests neither variable is set, and there is no store to build.
    if (folder == nullptr || keys == nullptr) {
        GTEST_SKIP() << "run by a_build_killed_mid_write_leaves_nothing_once_the_store_opens_again";
    }
    // Opens the store the parent has filled, with a keyring over the same key files. A Fixture
    // would make a new store instead.
    const auto store =
        Store::open(folder, keyringIn(keys), store_test::computer(), store_test::now());
    PlainCoverSheet cover;
    BundleOptions options;
    options.timeZone = "UTC";
    // The call is not expected to return. If it does, the child ends normally and the parent's
    // check for the signal fails.
    BundleBuilder(*store, cover).build(BundleScope::ofPeriod("oct"), options, buildNow);
}

// Starts this program again on the given store with a cap on file size, and returns once the
// system has stopped it. The limit is in bytes and must be smaller than the ZIP the build will
// write.
void buildKilledMidWrite(const std::filesystem::path& storeFolder,
                         const std::filesystem::path& keys, rlim_t limit) {
    // On Linux this link names the running executable, so the child is the same test program
    // whatever the working directory.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // An ignored signal stays ignored across exec, and an oversized write would then return an
    // error instead of killing the child, so SIGXFSZ is set back to its default. If exec fails,
    // the child leaves with 127, which the parent does not take for the signal.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        // The limit survives exec and holds for each file the child writes, not just for the ZIP.
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::setenv(killedBuildStore, storeFolder.c_str(), 1);
        ::setenv(killedBuildKeys, keys.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), "--gtest_filter=BundleBuildKilled.*",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Being stopped by this very signal is the one ending accepted; a normal exit or another
    // signal fails with the raw status shown.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
}

// It used to leave its half-written ZIP of originals, in the clear, for good.
TEST(BundleBuild, a_build_killed_mid_write_leaves_nothing_once_the_store_opens_again) {
    testing::TemporaryFolder keys;
    const StoreKeyring keyring = keyringIn(keys.path());
    Fixture f(keyring);
    // 3 << 20 is 3,145,728 bytes, three times the child's limit of 1 << 20, or 1,048,576. The
    // filler is one repeated letter, so the ZIP reaches the limit only if the original is not
    // squeezed below it.
    f.booked("2026-10-0001", 3 << 20);
    const std::filesystem::path& storeFolder = f.folder.path();
    buildKilledMidWrite(storeFolder, keys.path(), 1 << 20);
    const auto left = buildingFolders(storeFolder);
    ASSERT_EQ(left.size(), 1u);
    // Makes sure that the child died while writing a part. Had it stopped earlier, the clean-up
    // below would have no ZIP to remove and would show little.
    bool halfWritten = false;
    for (const auto& entry :
         std::filesystem::directory_iterator(storeFolder / "exports" / left.front())) {
        halfWritten = halfWritten || entry.path().extension() == ".zip";
    }
    ASSERT_TRUE(halfWritten);

    // Opening is what clears the dead build's folder; the store returned is not needed. The
    // fixture still has the same store open meanwhile.
    Store::open(storeFolder, keyring, store_test::computer(), store_test::now());
    EXPECT_TRUE(buildingFolders(storeFolder).empty());
}

TEST(BundleBuild, a_build_clears_what_dead_builds_left_and_never_a_live_one) {
    Fixture f;
    f.booked("2026-10-0001", 100);
    // One left by a build killed while this store stayed open, one being
    // written right now by another build.
    const auto dead = f.folder.path() / "exports/.building-dead";
    // Made by hand, with no BuildingFolder object behind it, as a killed process would leave it.
    std::filesystem::create_directories(dead);
    std::ofstream(dead / "part.zip") << "PK half";
    // Has to be a named variable: the object lives until the test ends and so stands for a build
    // still at work.
    const BuildingFolder live(f.folder.path(), "live");
    std::ofstream(live.path() / "part.zip") << "PK writing";

    const BundleResult result = f.build(BundleScope::ofPeriod("oct"));
    EXPECT_EQ(result.files.size(), 1u);
    // The dead folder and the build's own are both gone, and the live one is left alone.
    EXPECT_EQ(buildingFolders(f.folder.path()), std::vector<std::string>{".building-live"});
    // Opening the store clears folders too, so the live one has to survive this as well as the
    // build.
    Store::open(f.folder.path(), testing::testingKeyring(), store_test::computer(),
                store_test::now());
    EXPECT_TRUE(std::filesystem::exists(live.path() / "part.zip"));
}

} // namespace bundle_build_test
} // namespace rz
