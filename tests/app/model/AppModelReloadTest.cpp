/*
 * Checks what AppModel::reload takes over from its store and which signals it sends while doing
 * so. The shared store holds five documents; tests change it with plain SQL past the model, call
 * reload and then read the model's fields. Signal counts go into a map from field name to number
 * that is compared whole with an expected map, so counts() and told() must name the same fields.
 * Spies count from the moment they are built, which is why they stand after the writes and just
 * before the reload. The last tests cover a model with no store, a read that fails and a
 * background read that is delivered late.
 */
#include "Documents/DocumentsFacet.h"
#include "Email/EmailFacet.h"
#include "Intake/IntakeFacet.h"
#include "app/model/AppModelFixture.h"
#include "records/EventRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThreadPool>
#include <algorithm>
#include <map>

namespace rz {
namespace app_model_reload_test {

using namespace app_testing;
using Kind = DocumentRecord::Kind;
using Origin = DocumentRecord::OriginKind;
using Status = DocumentRecord::Status;

// One spy per observed field that a reload writes.
struct ReloadSpies {
    // A new field needs a member, an initialiser here, a line in counts() and a line in told().
    // Leaving out just one of the last two makes the maps differ in their keys, and the
    // comparisons fail.
    explicit ReloadSpies(AppModel& model)
        : entity(&model, &AppModel::entityChanged),
          categories(&model, &AppModel::categoriesChanged),
          vendors(&model, &AppModel::vendorsChanged), periods(&model, &AppModel::periodsChanged),
          accountant(&model, &AppModel::accountantChanged),
          review(&model, &AppModel::reviewChanged),
          sources(&model.intake(), &IntakeFacet::sourcesChanged),
          mailboxes(&model.intake(), &IntakeFacet::mailboxesChanged),
          allFolders(&model.intake(), &IntakeFacet::allFoldersChanged),
          allMailboxes(&model, &AppModel::allMailboxesChanged),
          documentCount(&model, &AppModel::documentCountChanged),
          kindCounts(&model, &AppModel::kindCountsChanged),
          library(&model.documents(), &DocumentsFacet::libraryChanged),
          sourceStats(&model.intake(), &IntakeFacet::sourceStatsChanged),
          intakeLog(&model.intake(), &IntakeFacet::intakeLogChanged),
          emailTemplates(&model.emails(), &EmailFacet::emailTemplatesChanged),
          revision(&model, &AppModel::revisionChanged),
          selectedReviewID(&model, &AppModel::selectedReviewIDChanged),
          errorMessage(&model, &AppModel::errorMessageChanged) {}

    // Keyed by name, so that a failed comparison prints which field was told too often or not at
    // all.
    std::map<std::string, qsizetype> counts() const {
        return {{"entity", entity.count()},
                {"categories", categories.count()},
                {"vendors", vendors.count()},
                {"periods", periods.count()},
                {"accountant", accountant.count()},
                {"review", review.count()},
                {"sources", sources.count()},
                {"mailboxes", mailboxes.count()},
                {"allFolders", allFolders.count()},
                {"allMailboxes", allMailboxes.count()},
                {"documentCount", documentCount.count()},
                {"kindCounts", kindCounts.count()},
                {"library", library.count()},
                {"sourceStats", sourceStats.count()},
                {"intakeLog", intakeLog.count()},
                {"emailTemplates", emailTemplates.count()},
                {"revision", revision.count()},
                {"selectedReviewID", selectedReviewID.count()},
                {"errorMessage", errorMessage.count()}};
    }

    // Members are built in this order whatever the order of the initialisers, so keep the two
    // lists alike.
    QSignalSpy entity, categories, vendors, periods, accountant, review, sources, mailboxes,
        allFolders, allMailboxes, documentCount, kindCounts, library, sourceStats, intakeLog,
        emailTemplates, revision, selectedReviewID, errorMessage;
};

// Fields that tell on every reload, equal or not; the rest tell only on change.
std::map<std::string, qsizetype> told(std::initializer_list<std::string> changed) {
    // These are the numbers for reload() without an argument. Map equality compares keys as well
    // as values, so a field that did not tell has to stand here with 0 rather than be left out.
    std::map<std::string, qsizetype> expected{
        {"entity", 1},     {"categories", 1},       {"vendors", 1},       {"periods", 1},
        {"accountant", 1}, {"review", 0},           {"sources", 1},       {"mailboxes", 1},
        {"allFolders", 1}, {"allMailboxes", 1},     {"documentCount", 0}, {"kindCounts", 0},
        {"library", 0},    {"sourceStats", 1},      {"intakeLog", 1},     {"emailTemplates", 0},
        {"revision", 1},   {"selectedReviewID", 0}, {"errorMessage", 0}};
    // Naming a field that is already 1 changes nothing. A misspelt name adds a key that counts()
    // does not have, so the comparison fails instead of passing unnoticed.
    for (const auto& name : changed)
        expected[name] = 1;
    return expected;
}

// The order of the members matters: the model is built from fixture.services(), so the fixture
// comes first. Members are destroyed in reverse, so the model goes before the store pointer and
// the fixture.
struct Books {
    ModelFixture fixture;
    std::filesystem::path folder;
    std::shared_ptr<Store> store;
    std::optional<EntityRecord> entity;
    AppModel model{fixture.services()};

    Books() {
        // Documents 1 and 2 take the default status and are the two that show in review; 3 and 5
        // are archived and 4 is rejected. The five origins all differ, so a wrong count by origin
        // can be traced to one document.
        folder = fixture.makeStore("Books", [](Store& s, const EntityRecord& e) {
            addDocument(s, e, 1, Kind::receipt, Origin::folder);
            addDocument(s, e, 2, Kind::invoice, Origin::attachment);
            addDocument(s, e, 3, Kind::invoice, Origin::iphone, Status::archived);
            addDocument(s, e, 4, Kind::receipt, Origin::emailBody, Status::rejected);
            addDocument(s, e, 5, Kind::other, Origin::issued, Status::archived);
        });
        // Opening also loads the fields, so tests may read counts right after construction. The
        // store and the business can be taken from the model only from here on. The entity is a
        // copy, which keeps its id usable after a test has deleted the business.
        model.open(folder);
        store = model.store();
        entity = model.entity();
    }

    // Goes to the store's writer and not through the model, so a test has to reload before it
    // looks for the change.
    void write(const std::string& sql, const Arguments& arguments = {}) {
        store->writer().write([&](Connection& db) { db.execute(sql, arguments); });
    }
};

TEST(AppModelReload, CountsTheBusinessesDocumentsByKindAndByOrigin) {
    Books books;
    const auto& model = books.model;
    EXPECT_EQ(model.documentCount(), 4); // the rejected one left out
    // Document 4 is a receipt too, but it is rejected, which leaves one receipt. Invoices 2 and 3
    // both count, one in review and one archived.
    const AppModel::KindCounts kinds{{Kind::receipt, 1}, {Kind::invoice, 2}, {Kind::other, 1}};
    EXPECT_EQ(model.kindCounts(), kinds);
    // Rejected documents count by origin; issued ones only in the total.
    EXPECT_EQ(model.intake().sourceStats(), (SourceStats{5, 1, 1, 2}));
    ASSERT_EQ(model.review().size(), 2U);
    EXPECT_EQ(model.review()[0].id(), newID(1));

    // An origin's documents of several kinds add up.
    addDocument(*books.store, *books.entity, 6, Kind::invoice, Origin::folder);
    addDocument(*books.store, *books.entity, 7, Kind::other, Origin::attachment);
    books.model.reload();
    // The total goes from 5 to 7 and folders from 1 to 2, by receipt 1 and invoice 6. The third
    // number is the iphone document, still 1. The last joins attachments and email bodies:
    // documents 2 and 4 before, and now 7 as well, which makes 3.
    EXPECT_EQ(model.intake().sourceStats(), (SourceStats{7, 2, 1, 3}));
}

// The three blocks share one store and build on each other: the last starts with document 2
// already archived and document 1 alone in review.
TEST(AppModelReload, TellsOnlyWhatChanged) {
    Books books;
    auto& model = books.model;
    {
        SCOPED_TRACE("nothing changed");
        ReloadSpies spies(model);
        model.reload();
        EXPECT_EQ(spies.counts(), told({}));
    }
    {
        SCOPED_TRACE("a document filed away");
        books.write("UPDATE document SET status = 'archived', updated_at = ? WHERE id = ?",
                    {"2026-10-29T10:00:00Z", newID(2)});
        ReloadSpies spies(model);
        model.reload();
        // An archived document still counts in the total and by kind, so those two fields stay
        // quiet.
        EXPECT_EQ(spies.counts(), told({"review", "library"}));
        ASSERT_EQ(model.review().size(), 1U);
        // The review selection is not reload's to move.
        EXPECT_EQ(model.selectedReviewID().toStdString(), newID(1));
    }
    {
        SCOPED_TRACE("a document rejected");
        books.write("UPDATE document SET status = 'rejected' WHERE id = ?", {newID(1)});
        ReloadSpies spies(model);
        model.reload();
        // Documents 2, 3 and 5 remain, so the total falls from 4 to 3. Document 1 was the one
        // receipt that counted, so the counts by kind change too.
        EXPECT_EQ(spies.counts(), told({"review", "library", "documentCount", "kindCounts"}));
        EXPECT_EQ(model.documentCount(), 3);
    }
}

// What a reload shows, to hold one reload's result against another's.
struct Shown {
    // Holds values and no references, so a later reload cannot alter a result already taken. The
    // library, the document counts and the email templates are not part of the comparison.
    std::optional<EntityRecord> entity;
    AppModel::Categories categories;
    AppModel::VendorMap vendors;
    AppModel::Periods periods;
    AppModel::OptionalContact accountant;
    AppModel::ReviewItems review;
    AppModel::Sources sources, mailboxes, allFolders;
    AppModel::Events intakeLog;
    SourceStats sourceStats;
    bool operator==(const Shown&) const = default;
};

Shown shown(const AppModel& model) {
    // The values follow the order of Shown's members. Sources, mailboxes and allFolders have one
    // type there, so swapping them would still compile.
    return {model.entity(),
            model.categories(),
            model.vendors(),
            model.periods(),
            model.accountant(),
            model.review(),
            model.intake().sources(),
            model.intake().mailboxes(),
            model.intake().allFolders(),
            model.intake().intakeLog(),
            model.intake().sourceStats()};
}

TEST(AppModelReload, TellingOnlyChangesShowsWhatAFullReloadShows) {
    Books books;
    auto& model = books.model;
    // Quiet unless changed: every field but the mailboxes of the whole store
    // (their setter also feeds the network policy) and the revision.
    const auto quietUnless = [](std::initializer_list<std::string> changed) {
        // told() is used here for its full set of keys; the loop then replaces the numbers. With
        // an empty list everything becomes 0 except the two fields left out of the loop, which
        // keep their 1.
        auto expected = told(changed);
        for (auto& [name, count] : expected) {
            if (name != "allMailboxes" && name != "revision")
                count = std::count(changed.begin(), changed.end(), name);
        }
        return expected;
    };
    {
        SCOPED_TRACE("nothing changed");
        ReloadSpies spies(model);
        model.reload(AppModel::ReloadTelling::changedFields);
        EXPECT_EQ(spies.counts(), quietUnless({}));
    }
    {
        SCOPED_TRACE("a document filed away in a new period, a vendor added, an intake event");
        books.write("UPDATE document SET status = 'archived', updated_at = ? WHERE id = ?",
                    {"2026-10-29T10:00:00Z", newID(2)});
        addPeriod(*books.store, *books.entity, 50, "2026-10-01", "2026-10-31",
                  PeriodRecord::Status::open);
        books.write("INSERT INTO vendor (id, entity_id, name, normalized_name) VALUES (?, ?, "
                    "'Orange SA', 'orange sa')",
                    {newID(60), books.entity->id});
        books.write("INSERT INTO event (id, entity_id, kind, summary, at) VALUES "
                    "(?, ?, 'ingested', 'one file', '2026-10-29T10:00:00Z')",
                    {newID(70), books.entity->id});
        ReloadSpies spies(model);
        model.reload(AppModel::ReloadTelling::changedFields);
        // Filing document 2 moves it out of review and alters its library entry; the other three
        // names each come from one inserted row. The counts by origin stay quiet because a change
        // of status does not touch them.
        EXPECT_EQ(spies.counts(),
                  quietUnless({"review", "library", "vendors", "periods", "intakeLog"}));
        // The first result is taken before the full reload. Had the quiet reload skipped a field
        // that did change, the full one would now bring it in and the two would differ.
        const Shown changesOnly = shown(model);
        model.reload();
        EXPECT_EQ(shown(model), changesOnly);
    }
}

TEST(AppModelReload, WithoutABusinessNothingOfTheLastOneStaysOnShow) {
    Books books;
    auto& model = books.model;
    books.write("INSERT INTO event (id, entity_id, document_id, kind, summary, at) VALUES "
                "(?, ?, NULL, 'ingested', 'one file', '2026-10-29T10:00:00Z')",
                {newID(90), books.entity->id});
    // There is no WHERE, so every business in the store is marked deleted and reload finds none to
    // show. The row itself stays, and so does the event written above.
    books.write("UPDATE entity SET deleted_at = '2026-10-30T10:00:00Z'");
    const auto revision = model.revision();
    model.reload();
    EXPECT_FALSE(model.entity().has_value());
    EXPECT_TRUE(model.review().empty());
    EXPECT_TRUE(model.categories().empty());
    EXPECT_TRUE(model.periods().empty());
    EXPECT_TRUE(model.documents().library().empty());
    EXPECT_TRUE(model.emails().emailTemplates().empty());
    EXPECT_EQ(model.documentCount(), 0);
    EXPECT_TRUE(model.kindCounts().empty());
    EXPECT_EQ(model.intake().sourceStats(), SourceStats{});
    // Emptying the fields is a reload like any other and moves the revision on by one.
    EXPECT_EQ(model.revision(), revision + 1);
    // What belongs to the whole store still shows.
    EXPECT_EQ(model.intake().intakeLog().size(), 1U);
}

TEST(AppModelReload, TheIntakeLogKeepsTheFortyNewestIntakeEventsOfTheWholeStore) {
    Books books;
    auto& model = books.model;
    for (int n = 100; n < 170; ++n) {
        // The remainder of n by 3 picks the kind: 0 and 1 are intake events, 2 is an edit that the
        // log must leave out. Many events share one of two times, so their ids have to settle the
        // order among equals.
        const char* kind = n % 3 == 0 ? "source_synced" : (n % 3 == 1 ? "ingested" : "edited");
        books.write("INSERT INTO event (id, entity_id, kind, summary, at) VALUES (?, ?, ?, 'x', ?)",
                    {newID(n), books.entity->id, kind,
                     n < 140 ? "2026-10-01T10:00:00Z" : "2026-10-02T10:00:00Z"});
    }
    model.reload();
    std::vector<std::string> expected;
    // Counts down from the newest and skips the edits. 169 to 140 give 20 events and 139 to 111
    // the other 20, so the list crosses from the later time to the earlier one. The seven intake
    // events below 111 fall outside the forty.
    for (int n = 169; n >= 100 && expected.size() < 40; --n) {
        if (n % 3 != 2)
            expected.push_back(newID(n));
    }
    std::vector<std::string> shown;
    for (const auto& event : model.intake().intakeLog())
        shown.push_back(event.id);
    EXPECT_EQ(shown, expected);
}

TEST(AppModelReload, DoesNothingWithoutAStore) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    // No store was ever opened, so even the fields that tell on every other full reload must stay
    // silent.
    ReloadSpies spies(model);
    model.reload();
    for (const auto& [name, count] : spies.counts())
        EXPECT_EQ(count, 0) << name;
}

TEST(AppModelReload, AFailedReadKeepsEveryFieldAndSaysWhy) {
    Books books;
    auto& model = books.model;
    // A copy, to compare with after the reload. The documents do not change in this test, so a
    // difference would mean that the failed reload cleared or replaced the list.
    const auto review = model.review();
    const auto revision = model.revision();
    // Without its table the read of the vendors fails, while the documents could still be read.
    // The reload must then take over nothing, and so leaves the revision alone.
    books.write("DROP TABLE vendor");
    ReloadSpies spies(model);
    model.reload();
    EXPECT_FALSE(model.errorMessage().isEmpty());
    EXPECT_EQ(model.review(), review);
    EXPECT_EQ(model.revision(), revision);
    EXPECT_EQ(spies.revision.count(), 0);
}

TEST(AppModelReload, AWorkerReadThatAnotherReloadOvertookDoesNotReplaceIt) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books", [](Store& s, const EntityRecord& e) {
        addDocument(s, e, 1, Kind::receipt, Origin::folder);
    });
    AppServices services = fixture.services();
    services.libraryInBackground = true;
    AppModel model(services);
    model.open(folder);
    bool shown = false;
    // The callback writes to a local variable by reference, so the test has to stay in scope until
    // it has run.
    model.reloadInBackground([&shown] { shown = true; });
    // The worker has read; what it read waits for this thread's next turn.
    QThreadPool::globalInstance()->waitForDone();
    // A document taken in meanwhile, and the reload that shows it.
    addDocument(*model.store(), *model.entity(), 2, Kind::invoice, Origin::attachment);
    // Runs on this thread and shows both documents at once. The worker's older result, which knows
    // one document, is still waiting to be delivered.
    model.reload();
    ASSERT_EQ(model.review().size(), 2U);
    QElapsedTimer waited;
    waited.start();
    // Delivery needs the event loop, which waitForDone does not run. The limit of 60 seconds is
    // there so that a callback that never comes ends in the failed check below. The callback is
    // expected even though its result was overtaken.
    while (!shown && waited.elapsed() < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(model.review().size(), 2U);
    // Lets work still in the pool finish before the model and the fixture are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace app_model_reload_test
} // namespace rz
