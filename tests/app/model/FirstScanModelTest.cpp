// The first scan's model operations over a real store: the three counts,
// storing the first day to read, the day a number of months stands for, and
// the message estimate's answers without a mailbox to count.
#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "app/model/AppModelFixture.h"
#include "income/LocalCalendar.h"
#include "records/SourceRecord.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace rz {
namespace first_scan_model_test {

using namespace app_testing;

// Opens a store that makeStore() has already filled, with the same fixture's keyring, so that a
// test can attach it to a model when it chooses.
std::shared_ptr<Store> openStore(ModelFixture& fixture, const std::filesystem::path& folder) {
    return Store::open(folder, fixture.keyring, store_test::computer(), fixedNow());
}

SourceRecord folderSource(const std::string& id, const std::string& entity) {
    return SourceRecord::create(id, entity, SourceRecord::Kind::folder, "~/Scans", std::nullopt,
                                true, fixedNow());
}

TEST(FirstScanModel, counts_every_business_and_leaves_rejected_documents_out) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        using Status = DocumentRecord::Status;
        using Kind = DocumentRecord::Kind;
        using Origin = DocumentRecord::OriginKind;
        addDocument(store, entity, 1, Kind::invoice, Origin::attachment, Status::needsReview);
        addDocument(store, entity, 2, Kind::invoice, Origin::attachment, Status::archived);
        addDocument(store, entity, 3, Kind::invoice, Origin::attachment, Status::rejected);
        const EntityRecord second = Business::add(
            store,
            {"Atelier Sud", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
            fixedNow());
        addDocument(store, second, 4, Kind::receipt, Origin::folder, Status::needsReview);
        // The source goes in before the messages and file states that name it.
        store.writer().write([&](Connection& db) {
            Record::insert(db, folderSource("s1", entity.id));
            for (int uid = 1; uid <= 5; ++uid) {
                db.execute("INSERT INTO message (id, source_id, folder, uid) VALUES (?, 's1', "
                           "'INBOX', ?)",
                           {"m" + std::to_string(uid), std::int64_t{uid}});
            }
            // The outcome also serves as the file name, which gives each row a path of its own.
            for (const char* outcome : {"duplicate", "ignored", "failed", "ingested"}) {
                db.execute("INSERT INTO folder_file_state (source_id, path, size, mtime, outcome, "
                           "seen_at) VALUES ('s1', ?, 1, '2026-10-01T00:00:00Z', ?, "
                           "'2026-10-01T00:00:00Z')",
                           {std::string(outcome) + ".pdf", std::string(outcome)});
            }
        });
    });
    AppModel model(fixture.services());
    // Before a store is attached the counts are plain zeros, not an error; the last three fields
    // are left to their defaults.
    EXPECT_EQ(model.setup().setupCounts(), (SetupFacet::SetupCounts{0, 0, 0})) << "no store";

    model.attach(openStore(fixture, folder), folder);
    // The first number matches the five messages. The second matches the documents left without
    // the rejected one: 1, 2 and 4, the last of them in the second business.
    EXPECT_EQ(model.setup().setupCounts(), (SetupFacet::SetupCounts{5, 3, 2, 4, 1, 2}));
}

TEST(FirstScanModel, a_folder_gets_its_first_day_and_no_mail_sync) {
    ModelFixture fixture;
    std::string entityID;
    const auto folder = fixture.makeStore("Books", [&](Store& store, const EntityRecord& entity) {
        entityID = entity.id;
        store.writer().write(
            [&](Connection& db) { Record::insert(db, folderSource("scans", entity.id)); });
    });
    AppModel model(fixture.services());
    const auto store = openStore(fixture, folder);
    model.attach(store, folder);
    // Forgets the calls made while attaching, so that the check for "startMail" sees only what the
    // first scan sets off.
    fixture.calls->names.clear();

    const LocalDate day = *LocalDate::make(2024, 10, 1);
    model.setup().startFirstScan(QStringLiteral("scans"), day);
    // An unknown source must be passed over quietly: nothing is thrown, and the list still holds
    // one source afterwards.
    model.setup().startFirstScan(QStringLiteral("no-such-source"), day);

    // Read back from the database, which proves that the day was stored and not just kept in the
    // model.
    const auto stored = store->writer().read(
        [](Connection& db) { return Record::fetchOne<SourceRecord>(db, {std::string("scans")}); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sinceDate, day);
    EXPECT_FALSE(fixture.calls->contains("startMail"));
    EXPECT_TRUE(model.intake().mailProgress().empty());
    ASSERT_EQ(model.intake().sources().size(), 1u) << "the model reloaded its sources";
}

TEST(FirstScanModel, months_back_give_the_first_of_the_month_whole_years_back) {
    const LocalCalendar paris = *LocalCalendar::named("Europe/Paris");
    // 31 January 2026, 23:30 UTC: already 1 February in Paris.
    const Instant lateJanuary =
        *LocalCalendar::utc().at(*LocalDate::make(2026, 1, 31), 23 * 60 + 30);
    struct Case {
        int months;
        // A reference, so the calendars have to be named variables that outlive the table.
        const LocalCalendar& calendar;
        const char* expected;
    };
    const LocalCalendar utc = LocalCalendar::utc();
    // Months count as whole years, the rest is dropped, and the result falls on the first of the
    // current month. In UTC the moment lies in January 2026, so 6 months give 2026-01-01 and 18
    // give 2025-01-01, the same as 12. In Paris it is already February, so 12 give 2025-02-01.
    // Zero stands for no limit and gives the fixed early day 1990-01-01 in both zones.
    const std::vector<Case> cases = {
        {12, utc, "2025-01-01"},  {24, utc, "2024-01-01"},   {0, utc, "1990-01-01"},
        {0, paris, "1990-01-01"}, {12, paris, "2025-02-01"}, {6, utc, "2026-01-01"},
        {18, utc, "2025-01-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetupFacet::setupSince(c.months, lateJanuary, c.calendar).iso(), c.expected)
            << c.months << " months in " << c.calendar.zoneId();
    }
}

TEST(FirstScanModel, an_estimate_without_a_mailbox_to_count_gives_nothing) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        store.writer().write(
            [&](Connection& db) { Record::insert(db, folderSource("scans", entity.id)); });
    });
    AppModel model(fixture.services());
    const std::vector<std::optional<LocalDate>> days = {LocalDate::make(2024, 10, 1), std::nullopt};

    const auto ask = [&](const QString& id) {
        // Three states in one value: the outer optional is empty until the callback has run, the
        // inner one is empty when there is nothing to count, and the vector would hold the counts.
        std::optional<std::optional<std::vector<std::int64_t>>> answer;
        model.setup().estimateMailbox(id, days, [&](auto counts) { answer = std::move(counts); });
        QElapsedTimer timer;
        timer.start();
        // Keeps the event loop turning, so that an answer delivered through it can arrive. After
        // five seconds the loop gives up, and the caller's assertion fails on the missing answer
        // instead of hanging.
        while (!answer && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return answer;
    };
    const auto withoutStore = ask(QStringLiteral("scans"));
    ASSERT_TRUE(withoutStore);
    // The callback did run, but with no counts.
    EXPECT_FALSE(*withoutStore);

    model.attach(openStore(fixture, folder), folder);
    for (const char* id : {"no-such-source", "scans"}) {
        const auto answer = ask(QString::fromUtf8(id));
        ASSERT_TRUE(answer) << id;
        EXPECT_FALSE(*answer) << id << ": a watched folder is no mailbox";
    }
}

} // namespace first_scan_model_test
} // namespace rz
