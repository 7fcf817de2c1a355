// The model's mailbox operations against Dovecot on loopback and the tests'
// identity provider: a sync brings an invoice in and says so, a refused sign-in
// stays as the mailbox's error until it is signed in again, a watch hears new
// mail and syncs, and a removed mailbox leaves its documents and no secret.
#include "../../model/AppModelFixture.h"
#include "../../model/DrawnReceipts.h"
#include "Intake/IntakeFacet.h"
#include "MailPeers.h"
#include "Sources/SourceDetailModel.h"
#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "intake/MessageFiles.h"
#include "intake/Pipeline.h"
#include "mail/FakeIdentityProvider.h"
#include "mail/PasswordStore.h"
#include "model/MailboxWatchers.h"
#include "model/NetworkPool.h"
#include "sources/OAuthTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace rz {
namespace sources_peer_test {

using app_testing::Calls;
using fake_identity_provider::FakeIdentityProvider;
using mail_peers::Dovecot;
using mail_peers::TestAuthority;
using namespace message_files;
using namespace std::chrono_literals;

// Runs the event loop in slices of at most 20 ms until the condition holds or the time is up. A
// plain blocking wait would keep queued results from being delivered to this thread. The condition
// is asked once more at the end, so one met in the last slice still counts. A condition that is
// never true turns the call into a fixed pause.
bool settleSources(const std::function<bool()>& done, int milliseconds = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// The number goes into the subject, the message id, the file name and the printed lines, so mails
// built with different numbers are different messages carrying different invoices.
std::string sourcesInvoiceMail(const std::string& number) {
    return mixed(head("Facture " + number, "<" + number + "@atelier-lumiere.fr>"),
                 {textPart("Bonjour, ci-joint la facture."),
                  filePart("application/pdf", "Facture-" + number + ".pdf",
                           pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number)))});
}

// The notices the model sends about syncs.
class SyncNotices final : public StoreRoutines {
public:
    // Shares the call list with the fixture, so a test can still read the names, in the order they
    // came, after the model has been given this object.
    explicit SyncNotices(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    void notifyNewForReview(AppModel&, Instant) override { calls_->note("newForReview"); }
    void noteSyncSuccess(AppModel&, const SourceRecord&) override { calls_->note("syncSuccess"); }
    void noteSyncFailure(AppModel&, const SourceRecord&, const std::exception&) override {
        calls_->note("syncFailure");
    }

private:
    std::shared_ptr<Calls> calls_;
};

// Holds both peers, the model and the stores of secrets. Members are destroyed in reverse order,
// so model_, declared last, goes first, while the objects its callbacks reach through this pointer
// still exist.
class SourcesPeer : public ::testing::Test {
protected:
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
        // Created here and not as a plain member because it needs the port the identity provider
        // listens on, where access tokens are looked up.
        dovecot_ = std::make_unique<Dovecot>(authority_,
                                             "http://127.0.0.1:" + std::to_string(idp_.port()) +
                                                 "/tokeninfo?access_token=");
        TransportSettings transport;
        // The peers are addressed by name as real servers would be; the names are mapped to
        // loopback and the test authority's anchor is added to the trusted ones.
        transport.addresses[TestAuthority::serverName] = "127.0.0.1";
        transport.addresses[FakeIdentityProvider::host] = "127.0.0.1";
        transport.extraTrustAnchorsPem = authority_.anchorPem();
        NetworkPolicy policy;
        policy.allowing[NetworkPurpose::mailSignIn] = {FakeIdentityProvider::host};
        gate_ = std::make_shared<NetworkGate>(policy, NetworkGate::HttpOverride{}, transport);

        const auto folder = fixture_.makeStore("Books");
        auto services = fixture_.services();
        services.routines = std::make_shared<SyncNotices>(fixture_.calls);
        services.emailRenderer = renderer();
        // Decided by a virtual function, which works because the test framework calls SetUp() on
        // the finished object; in the constructor the derived class's answer would not be used.
        if (watchForReal()) {
            // The program's own watchers: the model's service, the model's sync.
            services.mailWatchers = std::make_shared<MailboxWatchers>();
        }
        model_ = std::make_unique<AppModel>(services);
        // Only "gmail" and "outlook" get a client, so a mailbox added as "other" signs in with its
        // password. Both providers are pointed at the local mail server's TLS port, and the name
        // set here is the one that appears in messages to the user.
        const auto oauth = [this](const std::optional<std::string>& id)
            -> std::optional<OAuthClient> {
            if (!id || (*id != "gmail" && *id != "outlook")) {
                return std::nullopt;
            }
            OAuthProvider provider = idp_.provider(*id);
            provider.name = *id == "gmail" ? "Google" : "Microsoft";
            provider.server = ServerAddress(TestAuthority::serverName,
                                            static_cast<std::uint16_t>(dovecot_->tlsPort()));
            return OAuthClient(provider, *gate_);
        };
        auto& access = model_->intake().mailAccess;
        access.oauth = [oauth](const std::string& id) { return oauth(id); };
        // Stands in for the browser: the address is authorized at the provider directly, with
        // nobody clicking.
        access.openBrowser = [this](const std::string& url) { idp_.authorize(url); };
        access.bringToFront = [] {};
        // Shorter than the 30 seconds settleSources() waits by default, so a sign-in that hangs is
        // reported by the model before the test gives up.
        access.signInTimeout = 20s;
        // Each source built here shares the same passwords and tokens, which is how a password a
        // test saves into passwords_ reaches the next sync.
        access.source = [this, oauth](Store& store, std::shared_ptr<EmailRenderer> renderer) {
            return MailboxSource(store, Pipeline(store), passwords_, std::move(renderer), oauth,
                                 tokens_, gate_, {}, [] { return app_testing::fixedNow(); });
        };
        // Opened after the access hooks are set, so that work on the opened folder finds the
        // test's peers in place.
        model_->open(folder);
        ASSERT_TRUE(model_->store());
    }

    void TearDown() override {
        // The order matters: watchers stop first so they start no further work, then both thread
        // pools run dry, and then the events they queued are delivered while the model is still
        // alive.
        model_->intake().stopMailWatchers();
        rz::networkPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        Interface::setLocale(nullptr);
    }

    virtual bool watchForReal() const { return false; }
    virtual std::shared_ptr<EmailRenderer> renderer() const { return nullptr; }

    // Adds Dovecot's mailbox with its password, without a first sync.
    SourceRecord addMailbox() {
        // Two layers: the outer one is empty until the callback has run, the inner one is empty on
        // success and holds the message on failure. The value_or() below puts "none" in place of a
        // missing answer, so a timeout cannot pass for success.
        std::optional<std::optional<QString>> answer;
        model_->intake().addMailbox(
            QStringLiteral("other"), QString::fromLatin1(TestAuthority::serverName),
            static_cast<std::uint16_t>(dovecot_->tlsPort()), std::nullopt,
            QString::fromLatin1(Dovecot::user), QString::fromUtf8(Dovecot::password),
            *LocalDate::make(2020, 1, 1), false,
            [&answer](std::optional<QString> message) { answer = message; });
        EXPECT_TRUE(settleSources([&] { return answer.has_value(); }));
        EXPECT_EQ(answer.value_or(QStringLiteral("none")), std::nullopt);
        EXPECT_EQ(model_->intake().mailboxes().size(), 1u);
        return model_->intake().mailboxes().front();
    }

    // True when no mailbox has a progress line, which also holds before a sync has begun. Waiting
    // on it right after syncMailbox() works because that call sets the first line before it
    // returns.
    bool synced() const { return model_->intake().mailProgress().empty(); }

    FakeIdentityProvider idp_;
    TestAuthority authority_;
    std::unique_ptr<Dovecot> dovecot_;
    std::shared_ptr<NetworkGate> gate_;
    std::shared_ptr<MemoryPasswords> passwords_ = std::make_shared<MemoryPasswords>();
    std::shared_ptr<OAuthTokens> tokens_ = std::make_shared<OAuthTokens>();
    app_testing::ModelFixture fixture_;
    std::unique_ptr<AppModel> model_;
};

TEST_F(SourcesPeer, a_sync_takes_the_invoice_in_and_a_quiet_one_only_reloads) {
    dovecot_->deliver("INBOX", sourcesInvoiceMail("F-2026-0101"));
    const SourceRecord mailbox = addMailbox();
    const QString id = QString::fromStdString(mailbox.id);
    const qint64 before = model_->revision();
    // Forgets whatever adding the mailbox noted, so the exact list compared below belongs to this
    // sync alone.
    fixture_.calls->names.clear();

    model_->intake().syncMailbox(mailbox);
    // Read before the event loop has run, so the line comes from the call itself and not from the
    // worker.
    EXPECT_EQ(model_->intake().mailProgress().at(id).toStdString(), "connecting…");
    QStringList lines;
    QObject::connect(&model_->intake(), &IntakeFacet::mailProgressChanged, [&] {
        // The entry is gone once the sync ends, so its presence is checked before at() is called.
        if (model_->intake().mailProgress().contains(id)) {
            lines << model_->intake().mailProgress().at(id);
        }
    });
    ASSERT_TRUE(settleSources([&] { return synced(); }));
    EXPECT_FALSE(lines.isEmpty()) << "the sync's own progress lines";
    EXPECT_EQ(model_->toast().toStdString(), "tester · imap.test: 1 new document to review");
    EXPECT_GT(model_->revision(), before);
    // Compares the order too: the success is noted before the new documents are announced.
    EXPECT_EQ(fixture_.calls->names,
              (std::vector<std::string>{"syncSuccess", "newForReview"}));
    EXPECT_FALSE(model_->intake().mailErrors().contains(id));
    EXPECT_TRUE(model_->intake().mailboxes().front().lastSyncAt);

    // Nothing new: no toast, no announcement, but the mailbox works.
    model_->setToast({});
    fixture_.calls->names.clear();
    // Takes the record from the model again, because the copy made before the first sync lacks the
    // sync time stored since.
    model_->intake().syncMailbox(model_->intake().mailboxes().front());
    ASSERT_TRUE(settleSources([&] { return synced(); }));
    EXPECT_EQ(model_->toast(), QString());
    EXPECT_EQ(fixture_.calls->names, std::vector<std::string>{"syncSuccess"});
}

TEST_F(SourcesPeer, a_refused_password_stays_the_mailboxs_error_after_a_later_success) {
    const SourceRecord mailbox = addMailbox();
    const QString id = QString::fromStdString(mailbox.id);
    ASSERT_TRUE(mailbox.keychainRef);
    // Overwrites the secret under the reference the record already holds; the mailbox itself is
    // unchanged and only the sign-in can fail.
    passwords_->save("not the password", *mailbox.keychainRef);
    model_->intake().syncMailbox(mailbox);
    ASSERT_TRUE(settleSources([&] { return synced(); }));
    ASSERT_TRUE(model_->intake().mailErrors().contains(id));
    EXPECT_TRUE(model_->intake().mailErrors().at(id).startsWith(QStringLiteral("QX-IMAP-")));
    EXPECT_TRUE(fixture_.calls->contains("syncFailure"));

    // With the right password back the sync succeeds, yet the error must stay: a good sync is no
    // proof that the user has dealt with it.
    passwords_->save(Dovecot::password, *mailbox.keychainRef);
    model_->intake().syncMailbox(mailbox);
    ASSERT_TRUE(settleSources([&] { return synced(); }));
    EXPECT_TRUE(fixture_.calls->contains("syncSuccess"));
    EXPECT_TRUE(model_->intake().mailErrors().contains(id)) << "only signing in again clears it";
}

TEST_F(SourcesPeer, signing_in_again_replaces_the_grant_clears_the_error_and_syncs) {
    std::optional<IntakeFacet::SignInOutcome> added;
    model_->intake().signInMailbox(
        QStringLiteral("gmail"), QString::fromLatin1(Dovecot::user), *LocalDate::make(2020, 1, 1),
        false, [&added](IntakeFacet::SignInOutcome outcome) { added = outcome; });
    ASSERT_TRUE(settleSources([&] { return added.has_value(); }));
    ASSERT_EQ(added->kind, IntakeFacet::SignInOutcome::Kind::added) << added->message.toStdString();
    const SourceRecord mailbox = model_->intake().mailboxes().front();
    const QString id = QString::fromStdString(mailbox.id);
    // Plants an error by hand, so that its disappearance below can be put down to signing in
    // again.
    model_->intake().setMailErrors({{id, QStringLiteral("QX-IMAP-0426: no longer accepted")}});

    SourceDetailModel detail;
    detail.setModel(model_.get());
    detail.setSourceID(id);
    ASSERT_TRUE(detail.signsInWithBrowser());
    detail.signInAgain();
    ASSERT_TRUE(settleSources([&] { return !model_->intake().mailErrors().contains(id); }));
    // Checked without running the event loop in between, so the follow-up sync must already be
    // listed when the error is cleared.
    EXPECT_TRUE(model_->intake().mailProgress().contains(id)) << "a sync follows the sign-in";
    ASSERT_TRUE(settleSources([&] { return synced(); }));
    EXPECT_FALSE(model_->intake().mailErrors().contains(id));

    // A sign-in the server refuses becomes the mailbox's error.
    idp_.user = "someone-else";
    detail.signInAgain();
    ASSERT_TRUE(settleSources([&] { return model_->intake().mailErrors().contains(id); }));
    EXPECT_EQ(model_->intake().mailErrors().at(id).toStdString(),
              "Google signed you in, but the mail server refused it. Check that the address is "
              "the account you signed in with, and that IMAP is on.");
}

TEST_F(SourcesPeer, a_removed_mailbox_keeps_its_documents_and_leaves_no_secret) {
    dovecot_->deliver("INBOX", sourcesInvoiceMail("F-2026-0102"));
    const SourceRecord mailbox = addMailbox();
    model_->intake().syncMailbox(mailbox);
    ASSERT_TRUE(settleSources([&] { return synced(); }));
    // Counted after the sync and required to be above zero; otherwise an equal count after the
    // removal would prove nothing.
    const qint64 documents = model_->documentCount();
    ASSERT_GT(documents, 0);

    model_->intake().removeMailbox(model_->intake().mailboxes().front());
    ASSERT_TRUE(settleSources([&] { return model_->intake().mailboxes().empty(); }));
    EXPECT_EQ(model_->documentCount(), documents);
    // Uses the reference from the copy made before the removal, since the model no longer has a
    // record to ask.
    EXPECT_EQ(passwords_->password(*mailbox.keychainRef), std::nullopt);
    EXPECT_EQ(model_->toast().toStdString(), "Removed tester · imap.test. Its documents stay.");
}

// Same peers and model, but with the real watchers in the services, so a sync can start without
// the test asking for one.
class SourcesWatchPeer : public SourcesPeer {
protected:
    bool watchForReal() const override { return true; }
};

TEST_F(SourcesWatchPeer, new_mail_in_a_watched_inbox_is_synced_at_once) {
    const SourceRecord mailbox = addMailbox();
    model_->intake().startMailWatchers();
    // Let the watch reach its IDLE before the mail arrives.
    settleSources([] { return false; }, 1500);
    dovecot_->deliver("INBOX", sourcesInvoiceMail("F-2026-0103"));
    // This test never calls syncMailbox(), so a toast about a new document can only follow from
    // the watch.
    ASSERT_TRUE(settleSources([&] { return !model_->toast().isEmpty(); }));
    EXPECT_EQ(model_->toast().toStdString(), "tester · imap.test: 1 new document to review");

    // Switched off, the mailbox is no longer watched.
    SourceRecord off = model_->intake().mailboxes().front();
    off.enabled = false;
    model_->intake().saveMailbox(off);
    ASSERT_TRUE(settleSources([&] { return !model_->intake().mailboxes().front().enabled; }));
    // Lets a sync that is still running finish before the toast is cleared, or its late message
    // would look like a reaction to the second mail.
    ASSERT_TRUE(settleSources([&] { return synced(); }));
    model_->setToast({});
    dovecot_->deliver("INBOX", sourcesInvoiceMail("F-2026-0104"));
    // That nothing happens cannot be waited for, so the test gives the watch two seconds in which
    // to react wrongly.
    settleSources([] { return false; }, 2000);
    EXPECT_EQ(model_->toast(), QString());
}

} // namespace sources_peer_test
} // namespace rz

namespace rz {
namespace sources_peer_test {

// The program's mailboxes draw receipt e-mails with the model's renderer.
class SourcesPeerDrawing : public SourcesPeer {
protected:
    // The base fixture supplies no renderer at all; this one is needed to turn an HTML body into a
    // page.
    std::shared_ptr<EmailRenderer> renderer() const override {
        return drawn_receipts::patientRenderer();
    }
};

// "Emails that are themselves receipts": a receipt with an HTML body and no
// attachment is drawn by the web engine and becomes a document whose page
// poppler reads.
TEST_F(SourcesPeerDrawing, a_receipt_email_without_attachment_is_drawn_into_a_document) {
    dovecot_->deliver("INBOX", drawn_receipts::receiptMail("RIDE-2026-0119"));
    const SourceRecord added = addMailbox();
    // Sets the option directly in the database. The model still holds the old record, so reload()
    // must follow and the mailbox be fetched again, or the sync would be given a copy with the
    // option off.
    model_->store()->writer().write([&](Connection& connection) {
        connection.execute("UPDATE source SET pick_receipt_emails = 1 WHERE id = ?", {added.id});
    });
    model_->reload();
    const SourceRecord mailbox = model_->intake().mailboxes().front();
    ASSERT_TRUE(mailbox.pickReceiptEmails);

    model_->intake().syncMailbox(mailbox);
    // Up to 400 seconds, as drawing with the web engine can be far slower than fetching mail. It
    // is a limit and not a pause: the wait ends as soon as the sync does.
    ASSERT_TRUE(settleSources([&] { return synced(); }, 400'000));
    EXPECT_FALSE(model_->intake().mailErrors().contains(QString::fromStdString(mailbox.id)));
    EXPECT_EQ(model_->toast().toStdString(), "tester · imap.test: 1 new document to review");
    // Finds the document by its origin, so a file taken from an attachment could not satisfy the
    // checks that follow.
    const auto path = model_->store()->writer().read([](Connection& connection) {
        return connection.fetchValue<std::string>(
            "SELECT original_path FROM document WHERE origin_kind = 'email_body'");
    });
    ASSERT_TRUE(path);
    const std::string text = drawn_receipts::pdfText(model_->store()->readFile(*path));
    // Both strings must be readable as text in the stored PDF, so a blank page or a mere picture
    // of the receipt would fail.
    EXPECT_NE(text.find("RIDE-2026-0119"), std::string::npos) << text;
    EXPECT_NE(text.find("42,50"), std::string::npos) << text;
}

} // namespace sources_peer_test
} // namespace rz
