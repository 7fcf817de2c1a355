// Moving every mailbox back to the beginning of its mail, over a real store
// whose mail server refuses every connection.
#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "app/model/AppModelFixture.h"
#include "app/model/UnreachableMailboxes.h"
#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "intake/Pipeline.h"
#include "mail/IMAPError.h"
#include "mail/PasswordStore.h"
#include "model/NetworkPool.h"
#include "sources/OAuthTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace rz::app_testing {
namespace scan_further_back_test {

// The day that stands for the beginning of the mail. A mailbox already stored with it has nothing
// to move, and after the operation the other mailboxes are expected to carry it too. The
// dereference holds because the date exists in the calendar.
const LocalDate everything = *LocalDate::make(1990, 1, 1);

// The number n feeds the id, the user name and the instant, so rows made with different numbers
// never collide and lie n seconds after the fixed time. An empty `since` gives a mailbox that has
// no first day at all.
SourceRecord mailboxRow(const EntityRecord& entity, int n, std::optional<LocalDate> since) {
    auto source =
        SourceRecord::create(newID(n), entity.id, SourceRecord::Kind::imap,
                             "ana" + std::to_string(n) + " · imap.example.org", std::nullopt,
                             std::nullopt, fixedNow() + std::chrono::seconds(n));
    source.host = "imap.example.org";
    source.port = 993;
    source.username = "ana" + std::to_string(n) + "@example.org";
    source.auth = "password";
    source.provider = "generic";
    source.sinceDate = since;
    return source;
}

// A source of the other kind, used as the control: it carries a first day just as a mailbox does,
// so a move that forgot to look at the kind would change it.
SourceRecord folderRow(const EntityRecord& entity, int n, LocalDate since) {
    auto source =
        SourceRecord::create(newID(n), entity.id, SourceRecord::Kind::folder, "/nowhere/scans",
                             std::nullopt, true, fixedNow() + std::chrono::seconds(n));
    source.sinceDate = since;
    return source;
}

class ScanFurtherBack : public ::testing::Test {
protected:
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
    }
    void TearDown() override {
        // The order matters: the syncs are given time to end while the model is alive, then the
        // worker threads are waited for, and the events they queued are delivered last. The model
        // is only destroyed after this, together with the test object.
        settle();
        rz::networkPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        Interface::setLocale(nullptr);
    }

    void open(const std::function<void(Store&, const EntityRecord&)>& fill) {
        const auto folder = fixture.makeStore("Books", fill);
        model = std::make_unique<AppModel>(fixture.services());
        // The mail access is replaced before the store opens, so nothing that the opening starts
        // can reach for the ordinary one.
        model->intake().mailAccess.source = unreachableMailboxes(gate);
        model->open(folder);
        ASSERT_TRUE(model->store());
    }

    // Lets the refused syncs end.
    void settle() {
        QElapsedTimer timer;
        timer.start();
        // Ends as soon as no mailbox reports progress, or after ten seconds without failing the
        // test. The null check covers a test that ended before it made its model.
        while (model && !model->intake().mailProgress().empty() && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    // Reads the row from the store and not from the model's list, so it shows what was written.
    // The row has to exist, since the result of the fetch is dereferenced unchecked.
    std::optional<LocalDate> since(int n) {
        return model->store()->writer().read([&](Connection& db) {
            return Record::fetchOne<SourceRecord>(db, {newID(n)})->sinceDate;
        });
    }
    // From now on every write of a source row's first day through the model's writer
    // leaves its id in `touched` (a table of that connection alone).
    void noteWrites() {
        // SQLite fires an UPDATE OF trigger whenever the column is named in the statement, even if
        // its value stays the same. A needless rewrite of a mailbox already at the beginning
        // therefore shows up too. Call this once per store, as the table is created without IF NOT
        // EXISTS.
        model->store()->writer().write([](Connection& db) {
            db.execute("CREATE TEMP TABLE touched (id TEXT)");
            db.execute("CREATE TEMP TRIGGER note_write AFTER UPDATE OF since_date ON main.source "
                       "BEGIN INSERT INTO touched VALUES (new.id); END");
        });
    }
    // Sorted by id, so the result compares with a fixed list whatever order the updates ran in. A
    // row written twice would appear twice.
    std::vector<std::string> touched() {
        return model->store()->writer().write([&](Connection& db) {
            std::vector<std::string> ids;
            for (const auto& row : db.fetchAll("SELECT id FROM touched ORDER BY id")) {
                ids.push_back(row.get<std::string>(0));
            }
            return ids;
        });
    }

    ModelFixture fixture;
    // Declared before the model and so destroyed after it, which keeps the gate alive for as long
    // as the model exists.
    std::shared_ptr<NetworkGate> gate = std::make_shared<NetworkGate>();
    std::unique_ptr<AppModel> model;
};

TEST_F(ScanFurtherBack, MovesEveryMailboxToTheBeginningAndSyncsThemAll) {
    const LocalDate summer = *LocalDate::make(2026, 7, 1);
    open([&](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) {
            // One row for each situation: a later first day, the beginning already, no first day,
            // and a folder that must be left alone.
            Record::insert(db, mailboxRow(entity, 1, summer));
            Record::insert(db, mailboxRow(entity, 2, everything));
            Record::insert(db, mailboxRow(entity, 3, std::nullopt));
            Record::insert(db, folderRow(entity, 4, summer));
        });
    });
    ASSERT_EQ(model->intake().mailboxes().size(), 3u);
    // Noted only after the rows are in place, so the table holds nothing but what the operation
    // itself writes.
    noteWrites();

    model->setup().scanFurtherBack();

    // The mailbox already at the beginning and the folder are not written.
    EXPECT_EQ(touched(), (std::vector<std::string>{newID(1), newID(3)}));

    EXPECT_EQ(since(1), everything);
    EXPECT_EQ(since(2), everything);
    EXPECT_EQ(since(3), everything);
    EXPECT_EQ(since(4), summer) << "a watched folder keeps its day";
    // The model's list was read again.
    for (const SourceRecord& mailbox : model->intake().mailboxes()) {
        EXPECT_EQ(mailbox.sinceDate, everything) << mailbox.id;
    }
    // Each mailbox syncs, the one already at the beginning too.
    for (int n : {1, 2, 3}) {
        EXPECT_TRUE(model->intake().mailProgress().contains(QString::fromStdString(newID(n)))) << n;
    }
    EXPECT_EQ(model->toast().toStdString(),
              "Looking through everything in your mail, newest first.");
}

// The only source is a folder, so there is nothing to move or sync, yet the user gets the same
// message as with mailboxes.
TEST_F(ScanFurtherBack, WithoutMailboxesWritesAndSyncsNothingButStillSaysSo) {
    const LocalDate summer = *LocalDate::make(2026, 7, 1);
    open([&](Store& store, const EntityRecord& entity) {
        store.writer().write(
            [&](Connection& db) { Record::insert(db, folderRow(entity, 4, summer)); });
    });
    noteWrites();

    model->setup().scanFurtherBack();

    EXPECT_TRUE(touched().empty());

    EXPECT_EQ(since(4), summer);
    EXPECT_TRUE(model->intake().mailProgress().empty());
    EXPECT_EQ(model->toast().toStdString(),
              "Looking through everything in your mail, newest first.");
}

TEST_F(ScanFurtherBack, DoesNothingWithoutAStore) {
    // Built by hand and not through `open`, so the model has no store. The empty toast shows that
    // the operation stopped before its message.
    model = std::make_unique<AppModel>(fixture.services());
    model->setup().scanFurtherBack();
    EXPECT_TRUE(model->toast().isEmpty());
}

} // namespace scan_further_back_test
} // namespace rz::app_testing
