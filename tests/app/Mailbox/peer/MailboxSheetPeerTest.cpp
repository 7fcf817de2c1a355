// The add-mailbox form and the folder chooser end to end: a model over a
// real store adds a mailbox on Dovecot (password) or through the tests'
// identity provider (browser sign-in), the secret lands in the password
// store only, and the folder chooser lists and saves the server's folders.
#include "../../model/AppModelFixture.h"
#include "../../model/FakeDelayedCalls.h"
#include "Intake/IntakeFacet.h"
#include "MailPeers.h"
#include "Mailbox/AddMailboxForm.h"
#include "Mailbox/FolderChooserForm.h"
#include "Setup/SetupFacet.h"
#include "core/NetworkGate.h"
#include "income/LocalCalendar.h"
#include "intake/Pipeline.h"
#include "mail/FakeIdentityProvider.h"
#include "mail/PasswordStore.h"
#include "model/NetworkPool.h"
#include "sources/OAuthTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rz {
namespace mailbox_sheet_peer_test {

using fake_identity_provider::FakeIdentityProvider;
using mail_peers::Dovecot;
using mail_peers::TestAuthority;
using namespace std::chrono_literals;

// Runs the event loop until the condition holds or the time is up, then asks once more. The longer
// default leaves room for real connections, and a failed wait returns false so the caller can
// print the form's error.
bool settle(const std::function<bool()>& done, int milliseconds = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Each test gets its own mail server, identity provider, store and form, all on this machine. The
// form and the model use the same objects as in the program; only the addresses, the trusted
// certificate, the secrets' store and the delays are replaced.
class MailboxSheetPeer : public ::testing::Test {
protected:
    void SetUp() override {
        // Dovecot checks a browser sign-in's token by asking the identity provider at this
        // address, so the provider must already be running and its port known.
        dovecot_ = std::make_unique<Dovecot>(authority_,
                                             "http://127.0.0.1:" + std::to_string(idp_.port()) +
                                                 "/tokeninfo?access_token=");
        for (const char* name : {"Receipts", "Sent", "Junk", "Trash"}) {
            dovecot_->createMailbox(name);
        }
        // The only message on the server. The counts and the scan further down expect exactly one.
        dovecot_->deliver("INBOX", "From: shop@example.com\r\nTo: tester@example.com\r\n"
                                   "Subject: Hello\r\n\r\nThank you.\r\n");
        // Both test names lead to this machine, and the test authority's certificate is trusted in
        // addition, so TLS is checked by name as usual. The sign-in host must also be allowed by
        // the policy, or the gate would not let the request out.
        TransportSettings transport;
        transport.addresses[TestAuthority::serverName] = "127.0.0.1";
        transport.extraTrustAnchorsPem = authority_.anchorPem();
        NetworkPolicy policy;
        policy.allowing[NetworkPurpose::mailSignIn] = {FakeIdentityProvider::host};
        transport.addresses[FakeIdentityProvider::host] = "127.0.0.1";
        gate_ = std::make_shared<NetworkGate>(policy, NetworkGate::HttpOverride{}, transport);

        const auto folder = fixture_.makeStore("Books");
        model_ = std::make_unique<AppModel>(fixture_.services());
        model_->open(folder);
        ASSERT_TRUE(model_->store());

        // The mailbox source asks with an optional id and the form with a plain one, so one lambda
        // serves both. The provider's mail server is replaced by Dovecot's TLS port, which is how
        // a "gmail" or "outlook" mailbox ends up on the local server.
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
        // The source is built anew on each call, but the passwords, tokens and gate are shared, so
        // a secret saved while adding can be read by a later source and by the test.
        access.source = [this, oauth](Store& store, std::shared_ptr<EmailRenderer>) {
            return MailboxSource(store, Pipeline(store), passwords_, nullptr, oauth, tokens_,
                                 gate_, {}, [] { return app_testing::fixedNow(); });
        };
        access.bringToFront = [this] { ++broughtToFront_; };
        access.signInTimeout = 20s;

        form_.delays = delays_;
        form_.setModel(model_.get());
    }

    void TearDown() override {
        // The first sync of an added mailbox runs on: let it end before the
        // store goes.
        rz::networkPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Callers pass the TLS or the plain port, and that choice decides what the test proves. The
    // host counts as typed by hand, which keeps the server lookup from starting.
    void fillOther(const std::string& host, int port, const QString& password) {
        form_.chooseProvider(u"other"_s);
        // Dovecot knows its user by name alone.
        form_.setAddress(QString::fromLatin1(Dovecot::user));
        form_.setPassword(password);
        form_.setHost(QString::fromStdString(host));
        form_.setPort(QString::number(port));
    }

    // Finds the new mailbox by the model's selection, so it also relies on adding a mailbox to
    // select it. Each call reads the rows again, and the result is a copy that doesn't follow
    // later changes.
    std::optional<SourceRecord> added() const {
        for (const SourceRecord& row : model_->intake().mailboxes()) {
            if (QString::fromStdString(row.id) == model_->selectedSourceID()) {
                return row;
            }
        }
        return std::nullopt;
    }

    // The order matters: Dovecot needs the provider and the authority, and the form points to the
    // model. Members are destroyed in reverse, so each goes before what it depends on.
    FakeIdentityProvider idp_;
    TestAuthority authority_;
    std::unique_ptr<Dovecot> dovecot_;
    std::shared_ptr<NetworkGate> gate_;
    std::shared_ptr<MemoryPasswords> passwords_ = std::make_shared<MemoryPasswords>();
    std::shared_ptr<OAuthTokens> tokens_ = std::make_shared<OAuthTokens>();
    app_testing::ModelFixture fixture_;
    std::unique_ptr<AppModel> model_;
    std::shared_ptr<fake_delays::FakeDelayedCalls> delays_ =
        std::make_shared<fake_delays::FakeDelayedCalls>();
    AddMailboxForm form_;
    int broughtToFront_ = 0;
};

TEST_F(MailboxSheetPeer, a_refused_password_stays_in_the_form_and_nothing_is_kept) {
    fillOther(TestAuthority::serverName, dovecot_->tlsPort(), u"not the password"_s);
    form_.add();
    // Checked before the event loop runs: add() only starts the work, and its outcome can't reach
    // the form until settle() runs the loop.
    EXPECT_TRUE(form_.working());
    EXPECT_EQ(form_.progress(), u"Connecting… signing in · listing folders"_s);
    ASSERT_TRUE(settle([&] { return !form_.working(); }));
    EXPECT_EQ(form_.error().toStdString(),
              "imap.test refused the password. If you use two-step verification, imap.test needs "
              "an app password, not your normal one.");
    EXPECT_EQ(form_.password(), u"not the password"_s);
    // The password is checked before a row is written, so a refusal leaves no half-made mailbox
    // behind.
    EXPECT_TRUE(model_->intake().mailboxes().empty());
}

TEST_F(MailboxSheetPeer, a_checked_password_goes_to_the_password_store_and_leaves_the_form) {
    QSignalSpy closing(&form_, &AddMailboxForm::closeRequested);
    fillOther(TestAuthority::serverName, dovecot_->tlsPort(), QString::fromUtf8(Dovecot::password));
    form_.setSinceDay(QDate(2025, 3, 1));
    form_.add();
    ASSERT_TRUE(settle([&] { return closing.count() == 1; })) << form_.error().toStdString();
    // Success clears the password from the form, while the refusal above keeps it so it can be
    // corrected.
    EXPECT_EQ(form_.password(), u""_s);

    const auto row = added();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->displayName, "tester · imap.test");
    EXPECT_EQ(row->provider, "generic");
    EXPECT_EQ(row->auth, "password");
    EXPECT_EQ(row->tls, "tls");
    EXPECT_EQ(row->sinceDate, LocalDate::make(2025, 3, 1));
    ASSERT_TRUE(row->keychainRef);
    // The row holds only a reference; the secret itself is found under it in the password store.
    EXPECT_EQ(passwords_->password(*row->keychainRef), std::string(Dovecot::password));
    EXPECT_TRUE(fixture_.calls->contains("startMail"));

    // The folder chooser lists what the server has, ticked by the default
    // rule, and stores the remaining names in the server's order.
    FolderChooserForm chooser;
    chooser.setModel(model_.get());
    chooser.setSourceID(QString::fromStdString(row->id));
    ASSERT_TRUE(settle([&] { return !chooser.loading(); }));
    ASSERT_EQ(chooser.error(), QString());
    std::vector<std::pair<std::string, bool>> listed;
    for (const auto& choice : chooser.folders()) {
        listed.emplace_back(choice.folder.name, choice.selected);
    }
    EXPECT_NE(std::ranges::find(listed, std::make_pair(std::string("INBOX"), true)), listed.end());
    // The inbox and the four folders made in SetUp.
    EXPECT_EQ(listed.size(), 5u);
    for (const auto& [name, selected] : listed) {
        EXPECT_EQ(selected, name != "Junk" && name != "Trash") << name;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].first == "Receipts") {
            // Folders are chosen by their position in the list, so the index comes from the same
            // order in which `listed` was copied.
            chooser.setSelected(static_cast<int>(i), false);
        }
    }
    std::vector<std::string> kept;
    for (const auto& [name, selected] : listed) {
        // `listed` was copied before Receipts was unticked and still shows it as selected, so it
        // is left out by name. What remains is INBOX and Sent, in the order the server listed
        // them.
        if (selected && name != "Receipts") {
            kept.push_back(name);
        }
    }
    QSignalSpy chooserClosing(&chooser, &FolderChooserForm::closeRequested);
    chooser.save();
    // The chooser closes within save(), but the names may be stored later, so the row is read
    // again until it holds them.
    EXPECT_EQ(chooserClosing.count(), 1);
    ASSERT_TRUE(settle([&] {
        const auto now = added();
        return now && now->foldersJson == chosenFoldersJson(kept);
    }));
}

// The first scan of a mailbox just added: the server counts its messages
// per first day over the folders the mailbox reads, and the scan stores its
// day and syncs the mailbox.
TEST_F(MailboxSheetPeer, a_new_mailbox_is_counted_and_scanned_from_its_first_day) {
    // Two levels: the outer one is empty until the answer comes, the inner one is empty when there
    // was no error. A single optional could not tell success from still waiting.
    std::optional<std::optional<QString>> answer;
    model_->intake().addMailbox(
        u"other"_s, u"imap.test"_s, static_cast<std::uint16_t>(dovecot_->tlsPort()), std::nullopt,
        QString::fromLatin1(Dovecot::user), QString::fromUtf8(Dovecot::password),
        *LocalDate::make(2025, 3, 1), false,
        [&](std::optional<QString> message) { answer = std::move(message); });
    ASSERT_TRUE(settle([&] { return answer.has_value(); }));
    ASSERT_FALSE(*answer) << answer->value_or(QString()).toStdString();
    const auto row = added();
    ASSERT_TRUE(row);
    const QString id = QString::fromStdString(row->id);

    std::optional<std::optional<std::vector<std::int64_t>>> counts;
    model_->setup().estimateMailbox(
        id, {LocalDate::make(2000, 1, 1), LocalDate::make(2100, 1, 1), std::nullopt},
        [&](auto found) { counts = std::move(found); });
    ASSERT_TRUE(settle([&] { return counts.has_value(); }));
    ASSERT_TRUE(*counts);
    // One count for each day asked, in the same order: the one message falls after 2000, none
    // after 2100, and no first day counts everything.
    EXPECT_EQ(**counts, (std::vector<std::int64_t>{1, 0, 1}));

    const LocalDate everything =
        SetupFacet::setupSince(0, app_testing::fixedNow(), LocalCalendar::utc());
    model_->setup().startFirstScan(id, everything);
    // Read without waiting: the new day is stored before startFirstScan returns, and only the sync
    // runs on afterwards.
    EXPECT_EQ(added()->sinceDate, everything);
    EXPECT_TRUE(fixture_.calls->contains("startMail"));
    ASSERT_TRUE(settle([&] { return model_->setup().setupCounts().messages == 1; }))
        << "the scan looked at the inbox's message";
}

TEST_F(MailboxSheetPeer, startls_is_used_only_as_found_and_never_falls_back_to_plain) {
    // Typed by hand, a port other than 143 means TLS from the first byte:
    // the plain listener cannot answer it, and nothing is sent in the clear.
    fillOther(TestAuthority::serverName, dovecot_->plainPort(), QString::fromUtf8(Dovecot::password));
    form_.add();
    ASSERT_TRUE(settle([&] { return !form_.working(); }));
    EXPECT_TRUE(form_.error().startsWith(u"QX-IMAP-01"_s)) << form_.error().toStdString();
    EXPECT_TRUE(model_->intake().mailboxes().empty());

    // Found by the lookup with STARTTLS, the same server is upgraded first.
    MailServerSettings found;
    found.host = TestAuthority::serverName;
    found.port = static_cast<std::uint16_t>(dovecot_->plainPort());
    found.security = ServerAddress::Security::startTLS;
    found.origin = MailServerSettings::Origin::srv();
    model_->intake().mailAccess.lookup = [found](const std::string&, bool, Instant) {
        return found;
    };
    // The host typed above would block the lookup, so it is cleared. The address then needs a real
    // domain, because the bare user name gives the lookup nothing to ask about.
    form_.setHost(u""_s);
    form_.setAddress(u"tester@imap.test"_s);
    delays_->advance(600ms);
    ASSERT_TRUE(settle([&] { return form_.found().has_value(); }));
    EXPECT_EQ(form_.port(), QString::number(dovecot_->plainPort()));
    // The address changes; what was found for the server stays.
    form_.setAddress(QString::fromLatin1(Dovecot::user));
    ASSERT_TRUE(form_.found());
    QSignalSpy closing(&form_, &AddMailboxForm::closeRequested);
    form_.add();
    ASSERT_TRUE(settle([&] { return closing.count() == 1; })) << form_.error().toStdString();
    ASSERT_TRUE(added());
    // The row records the kind of security that was found, so later connections can upgrade in the
    // same way.
    EXPECT_EQ(added()->tls, "starttls");
}

TEST_F(MailboxSheetPeer, a_browser_sign_in_adds_the_mailbox_without_a_password) {
    // Plays the part of the browser: the provider approves the sign-in as soon as its page is
    // opened, so nobody has to act.
    model_->intake().mailAccess.openBrowser = [this](const std::string& url) {
        idp_.authorize(url);
    };
    QSignalSpy closing(&form_, &AddMailboxForm::closeRequested);
    form_.chooseProvider(u"outlook"_s);
    // The spaces are trimmed before use: the row's username below is "tester", the name Dovecot
    // knows.
    form_.setAddress(u" tester "_s);
    ASSERT_TRUE(form_.usesSignIn());
    form_.add();
    EXPECT_TRUE(form_.signing());
    EXPECT_EQ(form_.progress().toStdString(),
              "Waiting for you to sign in to Microsoft in your browser…");
    ASSERT_TRUE(settle([&] { return closing.count() == 1; })) << form_.error().toStdString();
    EXPECT_GE(broughtToFront_, 1);
    const auto row = added();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->displayName, "tester · Outlook");
    EXPECT_EQ(row->username, "tester");
    EXPECT_EQ(row->auth, "oauth2");
    ASSERT_TRUE(row->keychainRef);
    // The refresh token, never a password, is what the password store keeps.
    EXPECT_TRUE(passwords_->password(*row->keychainRef));
}

TEST_F(MailboxSheetPeer, cancel_ends_a_waiting_sign_in_quietly_and_keeps_the_form) {
    // No browser is arranged to answer here, so the sign-in is still waiting when cancel() is
    // called.
    QSignalSpy closing(&form_, &AddMailboxForm::closeRequested);
    form_.chooseProvider(u"gmail"_s);
    form_.chooseSignIn(true);
    form_.setAddress(u"tester@example.com"_s);
    form_.add();
    ASSERT_TRUE(form_.signing());
    form_.cancel();
    ASSERT_TRUE(settle([&] { return !form_.working(); }));
    EXPECT_EQ(form_.error(), u""_s);
    // The first cancel ends the sign-in without an error and leaves the form open; the second
    // finds nothing waiting and closes it.
    EXPECT_EQ(closing.count(), 0);
    EXPECT_FALSE(form_.signing());
    form_.cancel();
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(MailboxSheetPeer, a_sign_in_the_mail_server_refuses_says_so) {
    // The sign-in succeeds, but for another account than the address in the form. Dovecot learns
    // the token's user from the provider and refuses the mismatch, so the failure comes from the
    // mail server after a good sign-in, and the message has to say which of the two steps failed.
    idp_.user = "someone-else";
    model_->intake().mailAccess.openBrowser = [this](const std::string& url) {
        idp_.authorize(url);
    };
    form_.chooseProvider(u"gmail"_s);
    form_.chooseSignIn(true);
    form_.setAddress(QString::fromLatin1(Dovecot::user));
    form_.add();
    ASSERT_TRUE(settle([&] { return !form_.working(); }));
    EXPECT_EQ(form_.error().toStdString(),
              "Google signed you in, but the mail server refused it. Check that the address is "
              "the account you signed in with, and that IMAP is on.");
    EXPECT_TRUE(model_->intake().mailboxes().empty());
}

} // namespace mailbox_sheet_peer_test
} // namespace rz
