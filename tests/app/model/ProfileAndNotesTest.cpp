/*
 * Checks how a computer switches between the owner's and the accountant's profile, and how notes
 * and approvals are then signed. Most tests start from Books, which creates a store on one
 * computer and opens it on another, because a store opened where it was made refuses the
 * accountant's profile. The recovery words kept from its creation are what changeProfile() asks
 * for. Tests switch the profile first, then act, and read the outcome through the facets, the
 * manifest on disk or the event table.
 */
#include "Business/BusinessFacet.h"
#include "Review/ReviewFacet.h"
#include "app/model/AppModelFixture.h"
#include "model/LibraryRows.h"
#include "records/EventRecord.h"
#include "store/BundleCopy.h"
#include "store/StoreManifest.h"
#include "store/crypto/RecoveryKey.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace profile_and_notes_test {

namespace fs = std::filesystem;
using namespace app_testing;

// The store is made on the owner's computer; this model runs on another.
ThisComputer otherComputer() {
    // The key has to differ from the one the store is created with, or the store would count as
    // made here.
    return {"bbbbbbbbbbbbbbbbbbbbbbbb", std::make_shared<MemoryPreferences>()};
}

// Joins `count` words with single spaces, starting over when the list runs out: 23 of 24 words
// drops the last one. A count above zero needs a non-empty list, because of the modulo.
std::string join(const std::vector<std::string>& words, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (i ? " " : "") + words[i % words.size()];
    }
    return text;
}

// A store with one business and one receipt, opened in a model and ready for a test, along with
// the recovery words and the receipt's id.
struct Books {
    ModelFixture fixture;
    fs::path folder;
    std::vector<std::string> words;
    std::string document;
    // Declared last and so destroyed first, while the fixture with its folder, keyring and call
    // log is still there.
    std::unique_ptr<AppModel> model;

    // With `madeHere` the model keeps the fixture's own computer; by default it is given another
    // one.
    explicit Books(bool madeHere = false) {
        folder = fixture.home.path() / "Store";
        // Gives back the business together with its recovery key. The words are taken from the key
        // here because the tests need them later to change the profile.
        auto made = Business::create(folder,
                                     {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false,
                                      std::nullopt, 1, "en"},
                                     fixture.keyring, store_test::computer(), fixedNow());
        words = made.second->words();
        const auto entity =
            made.first->writer().read([&](Connection& db) { return made.first->activeEntity(db); });
        document = addDocument(*made.first, *entity, 1, DocumentRecord::Kind::receipt,
                               DocumentRecord::OriginKind::manual);
        // Lets go of the creating side before the same folder is opened again below.
        made.first.reset();
        auto services = fixture.services();
        if (!madeHere) {
            services.computer = otherComputer();
        }
        model = std::make_unique<AppModel>(services);
        // The store is opened with the same computer the model was given, so the two agree on
        // whose profile entry is meant.
        model->attach(Store::open(folder, fixture.keyring, services.computer, fixedNow()), folder);
        // Drops whatever attaching has logged, so a test sees just the calls its own steps cause.
        fixture.calls->names.clear();
    }

    // Reads the manifest file afresh instead of asking the model, which proves that a change
    // reached the disk. A manifest without profiles and one without an entry for this computer
    // both give an empty string.
    std::string profileEntry() {
        const auto manifest = StoreManifest::read(folder / "manifest.json");
        if (!manifest.profiles)
            return {};
        const auto entry = manifest.profiles->find(model->store()->computerKey());
        return entry == manifest.profiles->end() ? std::string() : entry->second;
    }
    // The id breaks ties between events of the same time, so the order is repeatable.
    std::vector<EventRecord> events(const std::string& kind) {
        return model->store()->writer().read([&](Connection& db) {
            return Record::fetchAllFromSql<EventRecord>(
                db, "SELECT * FROM event WHERE kind = ? ORDER BY at, id", {kind});
        });
    }
};

TEST(ProfileChange, the_recovery_key_switches_this_computer_and_the_watchers_follow) {
    Books books;
    AppModel& model = *books.model;
    EXPECT_FALSE(model.business().storeMadeHere());
    EXPECT_EQ(model.business().authorName(), QStringLiteral("Atelier Nord"));

    // No value back means the change was made; a refusal comes back as the sentence to show.
    EXPECT_EQ(model.business().changeProfile(Profile::accountant("Ines Accountant"),
                                             QString::fromStdString(join(books.words, 24))),
              std::nullopt);
    EXPECT_EQ(model.profile(), Profile::accountant("Ines Accountant"));
    // The entry is the role, a colon and the name as typed.
    EXPECT_EQ(books.profileEntry(), "accountant:Ines Accountant");
    EXPECT_EQ(model.toast(),
              QStringLiteral("This computer now opens the store as the accountant."));
    EXPECT_EQ(model.business().authorName(), QStringLiteral("Ines Accountant"));
    // The accountant's side runs no watchers: mail is stopped, and neither mail nor folder
    // watching is started.
    EXPECT_TRUE(books.fixture.calls->contains("stopMail"));
    EXPECT_FALSE(books.fixture.calls->contains("startMail"));
    EXPECT_FALSE(books.fixture.calls->contains("startWatching"));
    // The business's own history line, whatever else it holds.
    auto edited = books.events("edited");
    const auto line = std::find_if(edited.begin(), edited.end(), [](const EventRecord& event) {
        return event.summary ==
               "This computer now opens the store as the accountant, Ines Accountant";
    });
    ASSERT_NE(line, edited.end());
    // The line belongs to the business as a whole, so it names no document.
    EXPECT_FALSE(line->documentId.has_value());

    // Back to the owner: the watchers start again, and no history line.
    books.fixture.calls->names.clear();
    // Counted before the switch back, so the comparison at the end shows that returning to the
    // owner adds no "edited" event.
    const auto editedBefore = edited.size();
    // The line break at the end, as pasted text often has, doesn't count as a word or spoil the
    // last one.
    EXPECT_EQ(model.business().changeProfile(Profile::owner(),
                                             QString::fromStdString(join(books.words, 24) + "\n")),
              std::nullopt);
    EXPECT_EQ(model.profile(), Profile::owner());
    EXPECT_EQ(model.toast(), QStringLiteral("This computer now opens the store as the owner."));
    EXPECT_TRUE(books.fixture.calls->contains("startWatching"));
    EXPECT_TRUE(books.fixture.calls->contains("startMail"));
    EXPECT_EQ(books.events("edited").size(), editedBefore);
}

TEST(ProfileChange, a_refusal_says_why_and_changes_nothing) {
    Books books;
    AppModel& model = *books.model;
    const auto other = RecoveryKey::generate().words();
    std::vector<std::string> misspelt = books.words;
    // One wrong word in an otherwise right key, so the spelling is the sole thing to complain
    // about when the count is 24.
    misspelt[3] = "zzzzzz";

    // The rows also pin the order of the checks. The 25-word row holds a misspelt word too, yet
    // the answer is about the count, so counting comes before spelling. The other store's key has
    // 24 proper words and fails only when tried on this store. The last row has the right key, so
    // the refusal is about the name, and one made of spaces and tabs counts as none.
    const struct {
        const char* what;
        Profile profile;
        std::string words;
        QString sentence;
    } cases[] = {
        {"23 words", Profile::owner(), join(books.words, 23),
         QStringLiteral("A recovery key has 24 words; this has 23.")},
        {"25 words, one misspelt", Profile::owner(), join(misspelt, 24) + " abandon",
         QStringLiteral("A recovery key has 24 words; this has 25.")},
        {"a word not in the list", Profile::owner(), join(misspelt, 24),
         QStringLiteral("“zzzzzz” isn't one of the recovery key words. Check the spelling.")},
        {"another store's key", Profile::accountant("Ines"), join(other, 24),
         QStringLiteral("QX-STORE-0303: that recovery key doesn't open this store.")},
        {"no name", Profile::accountant(" \t "), join(books.words, 24),
         QStringLiteral("Type the accountant's name; it goes on their notes and approvals.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so the empty toast below speaks for this row alone.
        model.setToast({});
        EXPECT_EQ(model.business().changeProfile(c.profile, QString::fromStdString(c.words)),
                  c.sentence);
        EXPECT_EQ(model.profile(), Profile::owner());
        // No entry at all: a refused change leaves nothing in the manifest.
        EXPECT_EQ(books.profileEntry(), "");
        EXPECT_TRUE(model.toast().isEmpty());
    }
    // Nothing is attached to this model. The empty key isn't mentioned in the answer, so the
    // missing store is noticed before the words are counted.
    AppModel empty(books.fixture.services());
    EXPECT_EQ(empty.business().changeProfile(Profile::owner(), QString()),
              QStringLiteral("No store is open."));
}

TEST(ProfileChange, a_store_made_here_stays_the_owners) {
    Books books(true);
    AppModel& model = *books.model;
    EXPECT_TRUE(model.business().storeMadeHere());
    // The words are the right ones, so the refusal rests on where the store was made and not on
    // the key.
    EXPECT_EQ(model.business().changeProfile(Profile::accountant("Ines"),
                                             QString::fromStdString(join(books.words, 24))),
              QStringLiteral("This store was made on this computer, so it opens here as the "
                             "owner's. Your accountant opens it on their own computer."));
    EXPECT_EQ(model.profile(), Profile::owner());
}

TEST(Notes, each_side_writes_under_its_own_name_and_counts_the_others_open_notes) {
    Books books;
    AppModel& model = *books.model;
    const QString document = QString::fromStdString(books.document);
    QSignalSpy reloads(&model, &AppModel::revisionChanged);

    // A note of nothing but white space is not stored, yet the call still announces one revision.
    model.business().addNote(document, QStringLiteral(" \t\n "));
    EXPECT_TRUE(model.business().notes(document).empty());
    EXPECT_EQ(reloads.count(), 1);

    // White space is cut from both ends; the spaces between the words stay.
    model.business().addNote(document, QStringLiteral("\n  Missing VAT number  \n"));
    auto notes = model.business().notes(document);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "Missing VAT number");
    EXPECT_EQ(notes[0].author, "Atelier Nord");
    EXPECT_EQ(notes[0].role, AnnotationRecord::Role::owner);
    EXPECT_FALSE(notes[0].resolved);
    // The owner's own notes are not waiting for the owner.
    EXPECT_TRUE(model.business().openNotes().empty());

    ASSERT_EQ(model.business().changeProfile(Profile::accountant("Ines"),
                                             QString::fromStdString(join(books.words, 24))),
              std::nullopt);
    // The same note now counts, since the reader has become the other side. The result maps a
    // document's id to its number of open notes.
    EXPECT_EQ(model.business().openNotes().at(document), 1);
    model.business().addNote(document, QStringLiteral("Added it"));
    notes = model.business().notes(document);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].author, "Ines");
    EXPECT_EQ(notes[1].role, AnnotationRecord::Role::accountant);

    // `notes` is a copy taken earlier and serves just for the id; the new state has to be fetched
    // again.
    model.business().setNoteResolved(QString::fromStdString(notes[0].id), true);
    EXPECT_TRUE(model.business().notes(document)[0].resolved);
    EXPECT_TRUE(model.business().openNotes().empty());
    // Both notes are unresolved now, but the accountant is shown 1 and not 2, because their own
    // note is left out.
    model.business().setNoteResolved(QString::fromStdString(notes[0].id), false);
    EXPECT_EQ(model.business().openNotes().at(document), 1);
}

// Every reload counts the open notes: over a large library, starting from
// the business's documents read them all on the main thread.
TEST(Notes, open_notes_are_counted_from_the_notes_alone) {
    Books books;
    AppModel& model = *books.model;
    const QString document = QString::fromStdString(books.document);
    model.business().addNote(document, QStringLiteral("Missing VAT number"));
    const std::string business = model.entity()->id;

    // The counts and the query plan come out of one read on the same connection.
    const auto [counts, plan] = model.store()->writer().read([&](Connection& db) {
        std::vector<std::string> steps;
        for (const auto& row : db.fetchAll("EXPLAIN QUERY PLAN " +
                                               std::string(unresolvedNotesQuery),
                                           {business, std::string("owner")})) {
            // Column 3 of SQLite's EXPLAIN QUERY PLAN holds the readable description of a step.
            steps.push_back(row.get<std::string>(3));
        }
        return std::pair{unresolvedNoteCounts(business, "owner", db), steps};
    });
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{books.document, 1}}));
    ASSERT_FALSE(plan.empty());
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test: whatever SQLite writes after "SCAN a" doesn't matter.
    EXPECT_EQ(plan.front().rfind("SCAN a", 0), 0u) << plan.front();
    // The role names the side that wrote the notes, not the one reading: the owner's single note
    // counts under "owner" and gives nothing under "accountant".
    EXPECT_EQ(model.store()->writer().read([&](Connection& db) {
        return unresolvedNoteCounts(business, "accountant", db);
    }).size(), 0u);
}

// No store is attached, so there is no business name to sign with and the plain word stands in.
TEST(Notes, the_owner_without_a_business_writes_as_owner) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    EXPECT_EQ(model.business().authorName(), QStringLiteral("Owner"));
}

TEST(Notes, an_approval_under_the_accountant_profile_is_recorded_by_name) {
    Books books;
    AppModel& model = *books.model;
    const QString document = QString::fromStdString(books.document);

    // Still under the owner's profile, where the call leaves no approval behind.
    model.reviewing().recordAccountantApproval(document);
    EXPECT_TRUE(books.events("approved").empty());

    ASSERT_EQ(model.business().changeProfile(Profile::accountant("Ines"),
                                             QString::fromStdString(join(books.words, 24))),
              std::nullopt);
    // The profile is right this time, but an unknown document is passed over without an event.
    model.reviewing().recordAccountantApproval(QStringLiteral("no-such-document"));
    EXPECT_TRUE(books.events("approved").empty());
    model.reviewing().recordAccountantApproval(document);
    const auto approved = books.events("approved");
    ASSERT_EQ(approved.size(), 1u);
    // The event carries the name in its text, so the approval stays readable after the profile
    // changes again.
    EXPECT_EQ(approved[0].summary, "Approved by Ines, accountant");
    EXPECT_EQ(approved[0].documentId, books.document);
    EXPECT_EQ(approved[0].entityId, model.entity()->id);
}

TEST(Notes, notes_are_written_in_a_received_copy) {
    ModelFixture fixture;
    std::string document;
    // The callback fills the store and turns it into a received copy before the model opens it;
    // the document's id is handed out through the captured variable.
    const auto folder = fixture.makeStore("Copy", [&](Store& store, const EntityRecord& entity) {
        document = addDocument(store, entity, 1, DocumentRecord::Kind::receipt,
                               DocumentRecord::OriginKind::manual);
        markAsBundleCopy(store, {"bundle.zip", "ab", fixedNow(), "Atelier Nord", "October 2026"},
                         "Ines Accountant");
    });
    AppModel model(fixture.services());
    model.attach(Store::open(folder, fixture.keyring, store_test::computer(), fixedNow()), folder);
    // The point of the test: the model as a whole is read-only, and notes are still accepted.
    ASSERT_FALSE(model.writable());
    // Clears any earlier report, so the check further down is about addNote() alone.
    model.setBlocked(std::nullopt);
    model.business().addNote(QString::fromStdString(document), QStringLiteral("Which project?"));
    const auto notes = model.business().notes(QString::fromStdString(document));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].author, "Ines Accountant");
    EXPECT_EQ(notes[0].role, AnnotationRecord::Role::accountant);
    EXPECT_FALSE(model.blocked().has_value());
    // The words belong to a freshly made, unrelated key, yet the answer is about the bundle, so
    // that is decided before the key is tried.
    EXPECT_EQ(
        model.business().changeProfile(
            Profile::owner(), QString::fromStdString(join(RecoveryKey::generate().words(), 24))),
        QStringLiteral("A bundle always opens as the accountant's read-only copy."));
}

} // namespace profile_and_notes_test
} // namespace rz
