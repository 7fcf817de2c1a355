/*
 * Plays the accountant's side of a handed-over bundle against the model: a month of the sample
 * store is built into a zip, opened as a read-only copy, given notes, and the notes are carried
 * back to the owner in a file. The fixture remembers the owner's store folder and one approved
 * document, and the tests compare against both after the copy has been opened or refused. Building
 * and opening go on after their calls return, so the tests wait for the model's busy list to empty
 * before reading the outcome, while adding, saving and importing notes are checked at once. The
 * last two tests leave the sample aside and set up small stores of their own.
 */
#include "Business/BusinessFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Intake/IntakeFacet.h"
#include "SampleModel.h"
#include "app/model/AppModelFixture.h"
#include "export/ZipOutput.h"
#include "export/ZipWriter.h"
#include "store/Annotations.h"
#include "store/BundleCopy.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace received_copies_test {

namespace fs = std::filesystem;
using sample_model::SampleModel;

// Compared with the whole busy list in the round trip, so the leading middle dot and the
// one-character ellipsis have to match exactly, and a second entry running at the same time would
// fail the test too.
const QString openingEntry = QStringLiteral("\u00B7Opening the bundle…");

// Keeps Qt's event loop turning until the list is empty, and gives false after 60 seconds. An
// already empty list returns true at once, so this belongs after the call that starts the work.
bool waitUntilIdle(AppModel& model) {
    return QTest::qWaitFor([&] { return model.busy().isEmpty(); }, 60'000);
}

// A missing key and a value that isn't a string both give nullopt, so a wrongly typed preference
// fails the caller's comparison and never reaches the conversion.
std::optional<std::string> preference(AppModel& model, std::string_view key) {
    const auto value = model.services().preferences->value(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

// The fixed date, 1 January 2026, keeps the archives independent of the day the test runs. A zip
// ends with its directory of entries, so the writer is finished while the output is still open.
void writeZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    FileZipOutput output(file);
    ZipWriter zip(output, std::chrono::sys_days{std::chrono::year{2026} / 1 / 1});
    for (const auto& [name, text] : entries) {
        zip.add(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                ZipWriter::Method::deflate);
    }
    zip.finish();
    output.close();
}

// The stream buffer iterators take the bytes as they are, whitespace included. A file that can't
// be opened gives an empty vector and no error, which is why the round trip first asserts that the
// saved file exists.
std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample business with its October handed over as a bundle, the
// sample's own notes removed so that every note in play is the test's.
class ReceivedBundle : public ::testing::Test {
protected:
    void SetUp() override {
        sample.sql("DELETE FROM annotation");
        ownerFolder = model.storeFolder();
        const QString october = QString::fromStdString(sample.period("2026-10-01").id);
        model.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                     ExportPreset::generic(), std::nullopt);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on
        // `bundle` and `approved` being set.
        ASSERT_TRUE(waitUntilIdle(model));
        ASSERT_TRUE(model.handOver().lastBundle().has_value());
        // The result can list several files; the tests open the bundle through the first one
        // alone.
        bundle = model.handOver().lastBundle()->files.front();
        // A document the bundle carries: ids of one moment are not ordered by
        // month, so the choice is made within the bundled period.
        approved = sample.store().writer().read([&](Connection& c) {
            // Taking the lowest ledger number gives the same document on every run, and `value()`
            // throws if October has no approved document.
            return c.fetchValue<std::string>("SELECT id FROM document WHERE status = 'approved' "
                                             "AND period_id = ? ORDER BY ledger_no LIMIT 1",
                                             {october.toStdString()})
                .value();
        });
    }

    SampleModel sample;
    // Refers into `sample`, so it has to stay declared after it: members are initialized in the
    // order of their declaration.
    AppModel& model = sample.model;
    QString ownerFolder;
    fs::path bundle;
    std::string approved;
};

// The whole round: the accountant opens the copy, writes a note, saves it
// for the owner and closes the copy; the owner takes the note in, once.
TEST_F(ReceivedBundle, a_copy_opens_takes_notes_for_the_owner_and_closes_back_to_the_store) {
    // Filled beforehand so that the empty value expected after `openBundle` shows that opening
    // clears it, and not that it was never set.
    model.business().setOpeningBundle(QString::fromStdString(bundle.string()));
    // The spaces before the name and the tab after it are there to be trimmed: the preference, the
    // last used name and the profile are all expected to hold "Sam Ledger".
    model.business().openBundle(bundle, QStringLiteral("  Sam Ledger\t"));
    // These checks come before the wait on purpose: the busy entry, the cleared bundle and the
    // remembered name are in place as soon as the call returns, before the copy is open.
    EXPECT_EQ(model.busy(), QStringList{openingEntry});
    EXPECT_TRUE(model.business().openingBundle().isEmpty());
    EXPECT_EQ(preference(model, "Rizozazez.accountantName"), "Sam Ledger");
    EXPECT_EQ(model.business().lastAccountantName(), QStringLiteral("Sam Ledger"));
    ASSERT_TRUE(waitUntilIdle(model));

    ASSERT_TRUE(model.bundleCopy().has_value());
    EXPECT_EQ(model.bundleCopy()->name, bundle.filename().string());
    EXPECT_EQ(model.profile(), Profile::accountant("Sam Ledger"));
    EXPECT_EQ(model.toast(), QStringLiteral("Opened %1 as a read-only copy")
                                 .arg(QString::fromStdString(bundle.filename().string())));
    EXPECT_NE(model.storeFolder(), ownerFolder);
    EXPECT_FALSE(model.writable());
    // Kept for two later checks: opening the bundle again must come back to this folder, and
    // closing the copy must delete it.
    const QString copyFolder = model.storeFolder();

    // Notes pass the edit gate's refusal.
    model.business().addNote(QString::fromStdString(approved),
                             QStringLiteral("Which project is this?"));
    const auto notes = model.business().notes(QString::fromStdString(approved));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].author, "Sam Ledger");
    EXPECT_EQ(notes[0].role, AnnotationRecord::Role::accountant);

    const fs::path saved = sample.folder.path() / "annotations.json";
    QString suggested;
    // The hook gets the proposed file name and answers with a path, or with nothing for a cancel.
    // It captures two locals by reference, so it may be called only while this test body runs.
    model.business().chooseNotesSavePlace = [&](const QString& name) -> std::optional<fs::path> {
        suggested = name;
        return saved;
    };
    model.business().saveNotesForOwner();
    EXPECT_EQ(suggested, QStringLiteral("annotations.json"));
    EXPECT_EQ(model.toast(),
              QStringLiteral("Saved. Send it to the owner; they drop it on Rizozazez Zudur."));
    ASSERT_TRUE(fs::exists(saved));

    // Opening the same bundle again reuses the copy, with a new toast.
    model.setToast({});
    model.business().openBundle(bundle, QStringLiteral("Sam Ledger"));
    ASSERT_TRUE(waitUntilIdle(model));
    EXPECT_EQ(model.storeFolder(), copyFolder);
    EXPECT_FALSE(model.toast().isEmpty());
    // SetUp deleted the sample's notes before the bundle was built, so a copy unpacked afresh
    // would have none. The note still being there shows that the first copy's database was kept.
    EXPECT_EQ(model.business().notes(QString::fromStdString(approved)).size(), 1u);

    model.business().closeBundle();
    EXPECT_FALSE(model.bundleCopy().has_value());
    EXPECT_EQ(model.storeFolder(), ownerFolder);
    EXPECT_EQ(model.profile(), Profile::owner());
    EXPECT_FALSE(fs::exists(copyFolder.toStdString()));

    // The copy's folder is deleted by now, so the saved file is all that carries the note. The
    // import runs in the owner's store, which is open again.
    model.intake().importNotes(bytesOf(saved), saved);
    EXPECT_EQ(model.toast(), QStringLiteral("1 note from your accountant"));
    const auto taken = model.business().notes(QString::fromStdString(approved));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].author, "Sam Ledger");
    EXPECT_EQ(model.business().openNotes().at(QString::fromStdString(approved)), 1);
    // The same bytes a second time add nothing, so an owner may drop the file twice without
    // doubling a note.
    model.intake().importNotes(bytesOf(saved), saved);
    EXPECT_EQ(model.toast(), QStringLiteral("No new notes in annotations.json"));
}

TEST_F(ReceivedBundle, a_bundle_that_does_not_open_says_why_and_the_store_stays) {
    const fs::path notZip = sample.folder.path() / "receipts.zip";
    std::ofstream(notZip) << "plain text";
    const fs::path parts = sample.folder.path() / "parts";
    fs::create_directories(parts);
    // Parts 1 and 3 exist and part 2 doesn't. Their entries say nothing about parts, so the
    // numbers in the expected message can only come from the file names.
    writeZip(parts / "B_part1of3.zip", {{"documents.json", "{}"}});
    writeZip(parts / "B_part3of3.zip", {{"x", "x"}});

    const struct {
        fs::path file;
        QString message;
    } cases[] = {
        {notZip, QStringLiteral("receipts.zip isn't a Rizozazez Zudur bundle or store.")},
        {parts / "B_part1of3.zip",
         QStringLiteral("Part 2 of 3 is missing. Put every part in the same folder, then open "
                        "part 1.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // Clears the previous case's message, which could otherwise pass for this one's.
        model.setBlocked(std::nullopt);
        model.business().openBundle(c.file, QStringLiteral("Sam Ledger"));
        ASSERT_TRUE(waitUntilIdle(model));
        ASSERT_TRUE(model.blocked().has_value());
        EXPECT_EQ(model.blocked()->message, c.message);
        EXPECT_TRUE(model.blocked()->actions.empty());
        EXPECT_EQ(model.storeFolder(), ownerFolder);
        EXPECT_FALSE(model.bundleCopy().has_value());
    }
    // The copies folder may be missing or empty, but a refused bundle must leave nothing in it.
    // Existence is tested first because `is_empty` throws on a path that doesn't exist.
    EXPECT_FALSE(fs::exists(model.services().folders.bundleCopies) &&
                 !fs::is_empty(model.services().folders.bundleCopies));
}

TEST_F(ReceivedBundle, saving_notes_says_when_there_are_none_and_a_cancel_says_nothing) {
    int asked = 0;
    // Empty means that the user cancels. The hook reads it by reference, so the assignment further
    // down changes its answer without a new hook.
    std::optional<fs::path> place;
    model.business().chooseNotesSavePlace = [&](const QString&) {
        ++asked;
        return place;
    };
    model.business().saveNotesForOwner();
    // Without notes the hook isn't called at all: nobody is asked for a place when there is
    // nothing to save.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(model.toast(), QStringLiteral("No notes yet: add one on any document first."));

    model.business().addNote(QString::fromStdString(approved),
                             QStringLiteral("Is this the train?"));
    // Emptied so that the check after the cancel sees a toast set by saving, not one left from
    // before.
    model.setToast({});
    model.business().saveNotesForOwner();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(model.toast().isEmpty());
    EXPECT_FALSE(model.blocked().has_value());

    // The parent folder doesn't exist, so writing fails. Unlike a cancel, that has to be reported,
    // and it shows as a blocking message that begins with a fixed phrase; what follows it is left
    // open.
    place = sample.folder.path() / "no such folder" / "annotations.json";
    model.business().saveNotesForOwner();
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_TRUE(model.blocked()->message.startsWith(QStringLiteral("Couldn't save it there: ")));
    EXPECT_FALSE(fs::exists(*place));
}

TEST(ReceivedCopy, closing_a_copy_on_a_computer_without_a_store_shows_the_setup_and_deletes_it) {
    app_testing::ModelFixture fixture;
    AppModel model(fixture.services());
    model.business().closeBundle(); // nothing open: nothing happens
    EXPECT_EQ(model.store(), nullptr);

    // The store is marked as a copy before the model sees it and is then attached directly,
    // without `openBundle`. The model must therefore recognize a copy, and its author's name, from
    // what the store itself holds.
    const auto folder = fixture.makeStore("Bundles/copy", [](Store& store, const EntityRecord&) {
        markAsBundleCopy(store,
                         {"bundle.zip", "ab", app_testing::fixedNow(), "Atelier Nord", "2026-10"},
                         "Ines Accountant");
    });
    model.attach(Store::open(folder, fixture.keyring, store_test::computer(),
                             app_testing::fixedNow()),
                 folder);
    ASSERT_TRUE(model.bundleCopy().has_value());
    EXPECT_EQ(model.business().authorName(), QStringLiteral("Ines Accountant"));

    model.business().closeBundle();
    EXPECT_EQ(model.store(), nullptr);
    EXPECT_FALSE(model.bundleCopy().has_value());
    // With no owner's store to go back to, closing ends at the setup, where the round trip above
    // ended in the owner's folder.
    EXPECT_EQ(model.launch(), Launch::setup());
    EXPECT_FALSE(fs::exists(folder));
}

// A receipt filed in two businesses is found from either; one business has
// nowhere else to look.
TEST(ReceivedCopy, the_same_document_in_another_business_is_found) {
    app_testing::ModelFixture fixture;
    std::string mine;
    std::string theirs;
    std::string otherBusiness;
    const auto folder = fixture.makeStore("Store", [&](Store& store, const EntityRecord& entity) {
        mine = app_testing::addDocument(store, entity, 1, DocumentRecord::Kind::receipt,
                                        DocumentRecord::OriginKind::manual);
        // Both documents are given the same hash by hand, here and again below, because that match
        // is what the search is expected to report as the same file.
        store.writer().write([&](Connection& db) {
            db.execute("UPDATE document SET original_sha256 = 'same' WHERE id = ?", {mine});
        });
    });
    AppModel model(fixture.services());
    model.attach(Store::open(folder, fixture.keyring, store_test::computer(),
                             app_testing::fixedNow()),
                 folder);
    // Asked while the store has a single business, so the hit found later is due to the second
    // business and its document.
    EXPECT_TRUE(model.business().alsoIn(QString::fromStdString(mine)).empty());

    const EntityRecord other =
        Business::add(*model.store(),
                      {"Maison Sud", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1,
                       "en"},
                      app_testing::fixedNow());
    theirs = app_testing::addDocument(*model.store(), other, 2, DocumentRecord::Kind::receipt,
                                      DocumentRecord::OriginKind::manual);
    model.store()->writer().write([&](Connection& db) {
        db.execute("UPDATE document SET original_sha256 = 'same' WHERE id = ?", {theirs});
    });
    const auto hits = model.business().alsoIn(QString::fromStdString(mine));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].business, "Maison Sud");
    EXPECT_EQ(hits[0].documentID, theirs);
    EXPECT_TRUE(hits[0].sameFile);
}

} // namespace received_copies_test
} // namespace rz
