// The model's mailbox operations that need no mail server (a transport that
// is never reached or always fails), and the sources screen's presenters
// over a real store.
#include "Intake/IntakeFacet.h"
#include "Sources/SourceDetailModel.h"
#include "Sources/SourcesScreenModel.h"
#include "app/model/AppModelFixture.h"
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
namespace sources_model_test {

using namespace std::chrono_literals;

// The notices a sync sends, in order.
class NoticeCalls final : public StoreRoutines {
public:
    // The log is shared with the fixture, so a test can read the notes while the model holds this
    // object.
    explicit NoticeCalls(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    void notifyNewForReview(AppModel&, Instant) override { calls_->note("newForReview"); }
    // The source's id is part of the note, so that a test can tell which mailbox it concerns:
    // "syncSuccess:" and then the id.
    void noteSyncSuccess(AppModel&, const SourceRecord& source) override {
        calls_->note("syncSuccess:" + source.id);
    }
    void noteSyncFailure(AppModel&, const SourceRecord& source, const std::exception&) override {
        calls_->note("syncFailure:" + source.id);
    }

private:
    std::shared_ptr<Calls> calls_;
};

SourceRecord mailboxRow(const EntityRecord& entity, int n, bool enabled = true) {
    auto source = SourceRecord::create(newID(n), entity.id, SourceRecord::Kind::imap,
                                       "ana" + std::to_string(n) + " · imap.example.org",
                                       std::nullopt, std::nullopt, fixedNow() + std::chrono::seconds(n));
    source.host = "imap.example.org";
    source.port = 993;
    source.username = "ana" + std::to_string(n) + "@example.org";
    // Has to be spelled exactly as mailboxKey(n) spells it, because SetUp saves the passwords
    // under that key.
    source.keychainRef = "ana" + std::to_string(n) + "@example.org@imap.example.org#" + newID(n);
    source.auth = "password";
    source.provider = "generic";
    source.enabled = enabled;
    return source;
}

// Builds an enabled folder source that bears its path as its name. It shares the numbering of
// mailboxRow, so one store must not use the same n for both.
SourceRecord folderRow(const EntityRecord& entity, int n, const std::string& path) {
    auto source = SourceRecord::create(newID(n), entity.id, SourceRecord::Kind::folder, path,
                                       std::nullopt, true, fixedNow() + std::chrono::seconds(n));
    source.enabled = true;
    return source;
}

// Runs the event loop until the condition holds or the time is up. A plain sleep would not do,
// since results that reach the main thread as events would stay undelivered. The condition is
// asked once more at the end, so one met in the last round still counts.
bool settle(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        // Ten milliseconds bound each round, so that a steady flow of events can't keep the loop
        // from looking at the condition and the clock.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

class SourcesModelTest : public ::testing::Test {
protected:
    // The expected texts are English, hence the fixed locale. Both passwords are saved whether or
    // not the test inserts those mailboxes.
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
        passwords->save("pw", mailboxKey(1));
        passwords->save("pw", mailboxKey(2));
    }
    // Runs before the members are destroyed, which matters because the mail source captures the
    // fixture itself. The pools are emptied first and the events handled afterwards, so that what
    // the last tasks posted is delivered while the model still exists.
    void TearDown() override {
        rz::networkPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        Interface::setLocale(nullptr);
    }

    static std::string mailboxKey(int n) {
        return "ana" + std::to_string(n) + "@example.org@imap.example.org#" + newID(n);
    }

    // A model over a store with the given sources, whose mail server refuses
    // every connection after `connecting` was counted.
    void open(const std::function<void(Store&, const EntityRecord&)>& fill) {
        // The sources are written while the store is being made, before the model opens it, so the
        // model meets them as existing rows.
        const auto folder = fixture.makeStore("Books", fill);
        auto services = fixture.services();
        // Replaced before the model is built, since the model takes its services in the
        // constructor.
        services.routines = std::make_shared<NoticeCalls>(fixture.calls);
        model = std::make_unique<AppModel>(services);
        // Set before model->open(), so that a sync begun on opening would already use this source
        // and never a real server. It works on the fixture's passwords, tokens and gate, which
        // lets a test look at them afterwards.
        model->intake().mailAccess.source = [this](Store& store, std::shared_ptr<EmailRenderer>) {
            return MailboxSource(
                store, Pipeline(store), passwords, nullptr, {}, tokens, gate,
                [this](const ServerAddress&,
                       const NetworkPermit&) -> std::unique_ptr<IMAPTransport> {
                    // Counted before the throw, so a failed attempt still counts: 0 means that no
                    // connection was tried, 1 that one was tried and refused.
                    ++connecting;
                    throw IMAPError::connection("no server in this test");
                },
                [] { return fixedNow(); });
        };
        model->open(folder);
        ASSERT_TRUE(model->store());
    }

    QString id(int n) const { return QString::fromStdString(newID(n)); }

    ModelFixture fixture;
    std::shared_ptr<MemoryPasswords> passwords = std::make_shared<MemoryPasswords>();
    std::shared_ptr<OAuthTokens> tokens = std::make_shared<OAuthTokens>();
    std::shared_ptr<NetworkGate> gate = std::make_shared<NetworkGate>();
    // Atomic because the transport may be asked for on a pool thread while the test reads the
    // count on the main one.
    std::atomic<int> connecting = 0;
    // Declared last and therefore destroyed first, while the passwords, the tokens, the gate and
    // the counter its mail source uses still exist.
    std::unique_ptr<AppModel> model;
};

// The provider help lines as the add-mailbox sheet shows them, and the
// sentence for a missing server, with its full stop in every language.
TEST_F(SourcesModelTest, TheProviderHelpAndTheMissingServerSentenceReadAsWritten) {
    open({});
    const std::vector<std::pair<std::string, std::string>> help{
        {"gmail", "Gmail needs an app password, not your normal one: Google Account → Security → "
                  "2-Step Verification → App passwords. Two-step verification must be on."},
        {"icloud", "iCloud needs an app-specific password: account.apple.com → Sign-In and "
                   "Security → App-Specific Passwords. Use your full iCloud address."},
        {"fastmail", "Fastmail: Settings → Privacy & Security → Integrations → New app password, "
                     "with IMAP access."},
        {"outlook", "Outlook.com and Microsoft 365: account.microsoft.com → Security → Advanced "
                    "security options → App passwords. If that page doesn't exist, Microsoft has "
                    "turned passwords off for mail: sign in with Microsoft instead."},
        {"other", "Any mail server with IMAP over TLS (port 993) or STARTTLS (port 143). "
                  "Rizozazez Zudur never connects without encryption."},
    };
    const auto providers = IntakeFacet::mailProviders();
    // Stops the test on a length mismatch, as the loop below indexes both lists with the same i.
    // The order of the providers is checked along with their texts.
    ASSERT_EQ(providers.size(), help.size());
    for (std::size_t i = 0; i < help.size(); ++i) {
        EXPECT_EQ(providers[i].id.toStdString(), help[i].first);
        EXPECT_EQ(providers[i].help.toStdString(), help[i].second);
    }

    // The Arabic sentence wraps the host name in U+2068 and U+2069, the marks that isolate
    // left-to-right text inside a right-to-left line.
    for (const auto& [language, sentence] : std::vector<std::pair<std::string, std::string>>{
             {"en", "Enter the mail server's address, e.g. imap.example.com."},
             {"fr", "Saisissez l’adresse du serveur de messagerie, par ex. imap.example.com."},
             {"ar", "أدخل عنوان خادم البريد، مثلًا \u2068imap.example.com\u2069."}}) {
        // The lambda stays installed after this pass of the loop, so it keeps its own copy of the
        // language code instead of a reference to the loop's.
        Interface::setLocale([code = language] { return code; });
        // Two levels tell two things apart: the outer one is empty until the callback has run, the
        // inner one is empty when it ran without a message.
        std::optional<std::optional<QString>> answer;
        model->intake().addMailbox(QStringLiteral("other"), QString(), 993, std::nullopt,
                                   QStringLiteral("ana@example.org"), QStringLiteral("pw"),
                                   *LocalDate::make(2026, 1, 1), false,
                                   [&answer](std::optional<QString> message) { answer = message; });
        ASSERT_TRUE(settle([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->value_or(QString()).toStdString(), sentence) << language;
        // The empty server name is turned down before a transport is asked for.
        EXPECT_EQ(connecting, 0);
    }
    Interface::setLocale([] { return std::string("en"); });
}

TEST_F(SourcesModelTest, AFailedSyncKeepsItsSentenceAndFreesTheMailboxForTheNext) {
    open([](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) { Record::insert(db, mailboxRow(entity, 1)); });
    });
    ASSERT_EQ(model->intake().mailboxes().size(), 1u);
    const SourceRecord mailbox = model->intake().mailboxes().front();

    model->intake().syncMailbox(mailbox);
    // Read without handling events in between, so the progress entry must be there as soon as
    // syncMailbox returns. That entry marks the mailbox as syncing for the second request.
    EXPECT_EQ(model->intake().mailProgress().at(id(1)).toStdString(), "connecting…");
    // A second request while the first runs is dropped.
    model->intake().syncMailbox(mailbox);
    // An empty progress map is the sign that the sync has ended, failed or not; the errors and
    // notices are looked at after it.
    ASSERT_TRUE(settle([&] { return model->intake().mailProgress().empty(); }));
    EXPECT_EQ(connecting, 1);
    ASSERT_TRUE(model->intake().mailErrors().contains(id(1)));
    // Checks the start of the sentence, where the code stands, and leaves the wording after it
    // open.
    EXPECT_TRUE(model->intake().mailErrors().at(id(1)).startsWith(QStringLiteral("QX-IMAP-")))
        << model->intake().mailErrors().at(id(1)).toStdString();
    EXPECT_TRUE(fixture.calls->contains("syncFailure:" + newID(1)));
    EXPECT_FALSE(fixture.calls->contains("syncSuccess:" + newID(1)));

    // The mailbox can be synced again at once.
    model->intake().syncMailbox(mailbox);
    ASSERT_TRUE(settle([&] { return model->intake().mailProgress().empty(); }));
    // The second attempt shows that the failure released the mailbox: had it still been held as
    // syncing, the count would have stayed at 1.
    EXPECT_EQ(connecting, 2);
}

TEST_F(SourcesModelTest, SyncAllRespectsThePauseTheAccountantAndSwitchedOffMailboxes) {
    testing::TemporaryFolder scans;
    open([&](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) {
            // An enabled mailbox, a switched-off one and a folder, so that one syncAll() meets all
            // three cases.
            Record::insert(db, mailboxRow(entity, 1));
            Record::insert(db, mailboxRow(entity, 2, false));
            Record::insert(db, folderRow(entity, 3, scans.path().string()));
        });
    });
    // Lets work begun by opening the store finish first; otherwise a folder read from then could
    // show up as busy in the checks below. The order is that of TearDown: pools, then events.
    rz::networkPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    // One hour past the fixture's fixed clock, so the pause is in force for the next call.
    model->intake().setPausedUntil(fixedNow() + 1h);
    model->intake().syncAll();
    EXPECT_TRUE(model->intake().mailProgress().empty());
    // The earliest possible instant ends the pause. The next syncAll() can then be held back by
    // the accountant's profile alone.
    model->intake().setPausedUntil(Instant::min());
    model->setProfile(Profile::accountant("Claire"));
    model->intake().syncAll();
    EXPECT_TRUE(model->intake().mailProgress().empty());
    // The folder counts too: for an accountant neither mail nor files are read.
    EXPECT_TRUE(model->busy().isEmpty());

    model->setProfile(Profile::owner());
    model->intake().syncAll();
    // The folder is being read and only the enabled mailbox syncs.
    EXPECT_TRUE(model->busy().contains(QString::fromStdString(scans.path().string())));
    // One entry, although two mailboxes are stored: the switched-off one is passed over.
    EXPECT_EQ(model->intake().mailProgress().size(), 1u);
    EXPECT_TRUE(model->intake().mailProgress().contains(id(1)));
    // Waits for the folder as well as the mailbox, because the temporary folder is deleted when
    // this test returns.
    ASSERT_TRUE(
        settle([&] { return model->intake().mailProgress().empty() && model->busy().isEmpty(); }));
}

TEST_F(SourcesModelTest, NewMailSyncsTheMailboxUnlessGoneOrAlreadySyncing) {
    open([](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) { Record::insert(db, mailboxRow(entity, 1)); });
    });
    // No source has this id, as for a mailbox removed while its notice was under way; the call
    // must leave no progress entry behind.
    model->intake().newMailArrived(newID(9));
    EXPECT_TRUE(model->intake().mailProgress().empty());
    model->intake().newMailArrived(newID(1));
    // Arrives while the sync of the line before still runs, and so adds neither a progress entry
    // nor a connection.
    model->intake().newMailArrived(newID(1));
    EXPECT_EQ(model->intake().mailProgress().size(), 1u);
    ASSERT_TRUE(settle([&] { return model->intake().mailProgress().empty(); }));
    EXPECT_EQ(connecting, 1);
}

TEST_F(SourcesModelTest, SenderListsAreSavedAndAnEmptyListAsNone) {
    open([](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) { Record::insert(db, mailboxRow(entity, 1)); });
    });
    SourceDetailModel detail;
    detail.setModel(model.get());
    detail.setSourceID(id(1));
    ASSERT_TRUE(detail.mailbox());

    detail.addSender(true, QStringLiteral("  Billing@Shop.Example "));
    // Saving doesn't finish within the call, so each change is awaited before the stored value is
    // read.
    ASSERT_TRUE(settle([&] { return !detail.allowSenders().isEmpty(); }));
    EXPECT_EQ(model->intake().mailboxes().front().allowSendersJson, R"(["billing@shop.example"])");
    EXPECT_EQ(detail.allowSenders(), QStringList{QStringLiteral("billing@shop.example")});

    detail.addSender(false, QStringLiteral("*@promo.example"));
    ASSERT_TRUE(settle([&] { return !detail.denySenders().isEmpty(); }));
    detail.removeSender(true, QStringLiteral("billing@shop.example"));
    ASSERT_TRUE(settle([&] { return detail.allowSenders().isEmpty(); }));
    // Taking out the last address stores no value at all, not an empty "[]". The denied senders
    // stay as they were.
    EXPECT_EQ(model->intake().mailboxes().front().allowSendersJson, std::nullopt);
    EXPECT_EQ(model->intake().mailboxes().front().denySendersJson, R"(["*@promo.example"])");

    detail.setPick(QStringLiteral("allPdfs"), true);
    ASSERT_TRUE(settle([&] { return model->intake().mailboxes().front().pickAllPdfs; }));
    // The picks are a list in fixed order, and "allPdfs" is the third of them.
    EXPECT_TRUE(detail.picks().at(2).toMap().value(QStringLiteral("checked")).toBool());
}

TEST_F(SourcesModelTest, RemovingAMailboxKeepsItsDocumentsAndClearsTheSelection) {
    testing::TemporaryFolder scans;
    open([&](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) {
            Record::insert(db, mailboxRow(entity, 1));
            Record::insert(db, folderRow(entity, 3, scans.path().string()));
        });
        addDocument(store, entity, 20, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::attachment);
    });
    // Counted before the removal, to be compared with the count after it.
    const qint64 documents = model->documentCount();
    // Another source is selected: the selection goes all the same.
    model->setSelectedSourceID(id(3));
    model->intake().removeMailbox(model->intake().mailboxes().front());
    ASSERT_TRUE(settle([&] { return model->intake().mailboxes().empty(); }));
    EXPECT_EQ(model->selectedSourceID(), QString());
    EXPECT_EQ(model->toast().toStdString(),
              "Removed ana1 · imap.example.org. Its documents stay.");
    EXPECT_EQ(model->documentCount(), documents);
    // The password goes with the mailbox, under the key that its keychainRef holds.
    EXPECT_EQ(passwords->password(mailboxKey(1)), std::nullopt);
    // Removal is local work: the mail server isn't contacted for it.
    EXPECT_EQ(connecting, 0);
}

TEST_F(SourcesModelTest, TheScreenShowsTheChosenSourceOrTheFirstListedOne) {
    testing::TemporaryFolder scans;
    open([&](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) {
            // The folder is inserted before the mailbox, so the order of insertion can't be what
            // puts the mailbox first on the screen.
            Record::insert(db, folderRow(entity, 3, scans.path().string()));
            Record::insert(db, mailboxRow(entity, 1));
        });
    });
    SourcesScreenModel screen;
    screen.setModel(model.get());
    // Nothing chosen: the first mailbox, before any folder.
    EXPECT_EQ(screen.selectedID(), id(1));
    screen.select(id(3));
    // The choice is kept in the model, not in the screen: select() writes it there and
    // selectedID() follows it.
    EXPECT_EQ(model->selectedSourceID(), id(3));
    EXPECT_EQ(screen.selectedID(), id(3));
    EXPECT_TRUE(screen.folderRows().front().toMap().value(QStringLiteral("selected")).toBool());
    // A stale choice shows the first mailbox and stays as it is.
    model->setSelectedSourceID(id(42));
    // The screen falls back for display alone. The model's choice isn't overwritten, as the next
    // check shows.
    EXPECT_EQ(screen.selectedID(), id(1));
    EXPECT_EQ(model->selectedSourceID(), id(42));

    // A mailbox that syncs with an error kept: syncing, in the danger colour.
    model->intake().setMailProgress({{id(1), QStringLiteral("INBOX: 3 new messages")}});
    // Both maps are keyed by source id and set by hand here, which gives a syncing mailbox with an
    // error without running a sync.
    model->intake().setMailErrors({{id(1), QStringLiteral("QX-IMAP-0101: refused")}});
    const QVariantMap mailbox = screen.mailboxRows().front().toMap();
    EXPECT_EQ(mailbox.value(QStringLiteral("state")).toString(), QStringLiteral("● syncing"));
    // The two fields are worked out apart: the state follows the progress, the colour follows the
    // error that is still kept.
    EXPECT_EQ(mailbox.value(QStringLiteral("stateRole")).toString(), QStringLiteral("danger"));
    EXPECT_EQ(mailbox.value(QStringLiteral("scanned")).toString(), QStringLiteral("0 scanned"));
    // A folder has no such count, so its text is empty where a mailbox reads "0 scanned".
    EXPECT_EQ(screen.folderRows().front().toMap().value(QStringLiteral("scanned")).toString(),
              QString());

    SourceDetailModel detail;
    detail.setModel(model.get());
    detail.setSourceID(id(1));
    EXPECT_EQ(detail.syncLine(), QStringLiteral("Syncing · INBOX: 3 new messages"));
    EXPECT_EQ(detail.error(), QStringLiteral("QX-IMAP-0101: refused"));
    // Neither sync nor sign-in again while the mailbox syncs.
    detail.syncNow();
    // The kept error proves that syncNow() did nothing, since a sync that starts clears it, as the
    // second call below does.
    EXPECT_TRUE(model->intake().mailErrors().contains(id(1)));
    // Without a progress entry the mailbox counts as free again.
    model->intake().setMailProgress({});
    detail.syncNow();
    EXPECT_FALSE(model->intake().mailErrors().contains(id(1)));
    EXPECT_TRUE(model->intake().mailProgress().contains(id(1)));
    // Lets the started sync run to its refusal before the profile changes.
    ASSERT_TRUE(settle([&] { return model->intake().mailProgress().empty(); }));

    model->setProfile(Profile::accountant("Claire"));
    EXPECT_TRUE(screen.accountant());
}

TEST_F(SourcesModelTest, NoStoreMeansNoSyncAndAnEmptyScreen) {
    // This model is never opened on a folder, so it has no store.
    AppModel bare(fixture.services());
    SourceRecord mailbox = SourceRecord::create(newID(1), "e", SourceRecord::Kind::imap, "x",
                                                std::nullopt, std::nullopt, fixedNow());
    bare.intake().syncMailbox(mailbox);
    EXPECT_TRUE(bare.intake().mailProgress().empty());
    // Starts with a kind that the call must not give, so "cancelled" can come from the callback
    // alone. No events are handled before the check, hence the callback has to run within
    // signInAgain().
    IntakeFacet::SignInOutcome outcome{IntakeFacet::SignInOutcome::Kind::added, {}};
    bare.intake().signInAgain(mailbox,
                              [&outcome](IntakeFacet::SignInOutcome ended) { outcome = ended; });
    EXPECT_EQ(outcome.kind, IntakeFacet::SignInOutcome::Kind::cancelled);
    SourcesScreenModel screen;
    screen.setModel(&bare);
    // With no sources to fall back on, the chosen id is empty, and the count of documents added by
    // hand still reads as a full phrase.
    EXPECT_EQ(screen.selectedID(), QString());
    EXPECT_EQ(screen.byHandCount(), QStringLiteral("0 documents"));
}

} // namespace sources_model_test
} // namespace rz::app_testing
