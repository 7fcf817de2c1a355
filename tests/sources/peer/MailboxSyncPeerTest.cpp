// Mailbox syncs against Dovecot, run by the test on loopback, into a real
// store: the messages become documents once over repeated runs, new mail,
// a changed UIDVALIDITY and a renamed folder, and Dovecot's own account of
// the mailbox shows after every run that nothing in it changed.
#include "DovecotSource.h"
#include "MailPeers.h"
#include "core/NetworkGate.h"
#include "intake/MessageFiles.h"
#include "mail/IMAPError.h"
#include "mail/PasswordStore.h"
#include "mailrender/WebEmailRenderer.h"
#include "records/EntityRecord.h"
#include "sources/MailboxSource.h"
#include "sources/OAuthTokens.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace rz {
namespace mailbox_sync_peer_test {

using mail_peers::Dovecot;
using mail_peers::TestAuthority;
using namespace message_files;
using pipeline_fixture::now;

// 2024-01-01 00:00 UTC, the mailbox's first day of mail.
constexpr long long sinceDay = 1'704'067'200;
constexpr int inboxSize = 500;

// The web engine runs offscreen, and, as the administrator, without its
// sandbox, which it needs there.
const bool engineEnvironment = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "qt.webenginecontext.debug=false;qt.webenginecontext.info=false", 0);
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    return true;
}();

// The invoice of that number, printed once: cairo stamps each printing with
// its time, and a forwarded copy must be the very same file.
const std::string& invoicePDF(const std::string& number) {
    static std::map<std::string, std::string> printed;
    auto found = printed.find(number);
    if (found == printed.end()) {
        found = printed
                    .emplace(number,
                             pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number)))
                    .first;
    }
    return found->second;
}

std::string invoiceMail(const std::string& subject, const std::string& id,
                        const std::string& fileName, const std::string& number) {
    return mixed(head(subject, id), {textPart("Bonjour, ci-joint la facture."),
                                     filePart("application/pdf", fileName, invoicePDF(number))});
}

// One message of the busy inbox. Every tenth carries an invoice, the third
// after it forwards the same file again, the fifth after it is a shop's
// receipt with no attachment; the others are plain conversation.
Dovecot::StoredMessage inboxMessage(int i, long long arrival) {
    Dovecot::StoredMessage message;
    const std::string n = std::to_string(i);
    switch (i % 10) {
    case 0:
        message.bytes = invoiceMail("Facture F-2025-" + n, "<inv-" + n + "@atelier-lumiere.fr>",
                                    "Facture-" + n + ".pdf", "F-2025-" + n);
        break;
    case 3:
        message.bytes = invoiceMail(
            "Fwd: Facture F-2025-" + std::to_string(i - 3), "<fwd-" + n + "@atelier-lumiere.fr>",
            "Facture-" + std::to_string(i - 3) + ".pdf", "F-2025-" + std::to_string(i - 3));
        break;
    case 5:
        message.bytes =
            head("Your receipt #" + n, "<r-" + n + "@shop.example>", "Shop <orders@shop.example>") +
            textPart("Thank you for your order.\r\nOrder total: " + n + ",00 EUR\r\n");
        break;
    default:
        message.bytes =
            head("Lunch " + n, "<chat-" + n + "@example.org>", "Friend <friend@example.org>") +
            textPart("See you at noon.\r\n");
    }
    if (i % 3 == 0) {
        message.flags += "S";
    }
    if (i % 7 == 0) {
        message.flags += "F";
    }
    message.arrival = arrival;
    return message;
}

// A store with one business in France. (The intake's own store fixture
// keeps its folder in a class of the same name as the peer programs' one.)
struct SyncBooks {
    testing::ScratchFolder folder;
    std::shared_ptr<Store> store = Store::open(folder.path(), testing::testingKeyring(),
                                               store_test::computer(), store_test::now());
    std::string entity = addBusiness();

    std::string addBusiness() {
        const auto row = EntityRecord::create("atelier-nord", "Atelier Nord", std::nullopt, "FR",
                                              Currency::eur(), std::nullopt, 1, std::nullopt,
                                              std::nullopt, now());
        store->writer().write([&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    }

    std::int64_t count(std::string_view sql) {
        return store->writer().read([&](Connection& connection) {
            return connection.fetchValue<std::int64_t>(sql).value_or(-1);
        });
    }

    std::vector<DocumentRecord> documents() {
        return store->writer().read([](Connection& connection) {
            return Record::fetchAllFromSql<DocumentRecord>(connection,
                                                           "SELECT * FROM document ORDER BY rowid");
        });
    }
};

class MailboxSyncPeer : public ::testing::Test {
protected:
    void SetUp() override {
        dovecot_ = std::make_unique<Dovecot>(authority_);
        std::vector<Dovecot::StoredMessage> inbox;
        for (int i = 0; i < inboxSize; ++i) {
            inbox.push_back(inboxMessage(i, sinceDay + 7 * 86'400 + i * 3'600LL));
        }
        // Mail from before the first day is never read, invoices or not.
        for (int i = 0; i < 10; ++i) {
            auto old = inboxMessage(i * 10, sinceDay - 30 * 86'400 + i * 3'600LL);
            old.bytes = invoiceMail("Old invoice", "<old-" + std::to_string(i) + "@example.org>",
                                    "old.pdf", "F-2023-" + std::to_string(i));
            inbox.push_back(old);
        }
        // Opening the inbox once makes its folder on disk.
        ASSERT_TRUE(
            dovecot_->doveadm({"mailbox", "status", "-u", Dovecot::user, "messages", "INBOX"})
                .succeeded);
        dovecot_->store("INBOX", inbox);
        dovecot_->createMailbox("Receipts");
        std::vector<Dovecot::StoredMessage> receipts;
        for (int i = 0; i < 20; ++i) {
            receipts.push_back(inboxMessage(1'000 + i, sinceDay + 90 * 86'400 + i * 60LL));
        }
        dovecot_->store("Receipts", receipts);

        gate_ = dovecot_source::gateToTestServer(authority_);
        source_ = dovecot_source::dovecotSource("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", books_.entity,
                                                dovecot_->tlsPort(), now(-86'400),
                                                R"(["INBOX","Receipts"])");
        source_.sinceDate = LocalDate::make(2024, 1, 1);
        passwords_->save(Dovecot::password, *source_.keychainRef);
        books_.store->writer().write(
            [&](Connection& connection) { Record::insert(connection, source_); });
    }

    MailboxSource service(std::shared_ptr<EmailRenderer> renderer) {
        return MailboxSource(*books_.store, Pipeline(*books_.store), passwords_,
                             std::move(renderer), {}, std::make_shared<OAuthTokens>(), gate_, {},
                             [] { return now(); });
    }

    // One sync; Dovecot's account of the mailbox must be the same after it.
    MailSyncSummary sync(const MailboxSource& mailboxes, std::int64_t seconds) {
        const std::string before = dovecot_->view();
        const MailSyncSummary summary = mailboxes.sync(source_, {}, now(seconds));
        EXPECT_EQ(dovecot_->view(), before) << dovecot_->log();
        return summary;
    }

    std::int64_t documents() { return books_.count("SELECT COUNT(*) FROM document"); }

    TestAuthority authority_;
    std::unique_ptr<Dovecot> dovecot_;
    SyncBooks books_;
    std::shared_ptr<MemoryPasswords> passwords_ = std::make_shared<MemoryPasswords>();
    std::shared_ptr<PrintingRenderer> renderer_ = std::make_shared<PrintingRenderer>();
    std::shared_ptr<NetworkGate> gate_;
    SourceRecord source_;
};

TEST_F(MailboxSyncPeer, a_busy_mailbox_gives_each_document_once_over_every_kind_of_change) {
    const MailboxSource mailboxes = service(renderer_);
    // 50 invoices, 50 forwarded copies of them and 50 receipt bodies in the
    // inbox; 2 invoices, 2 copies and 2 receipts in Receipts.
    auto summary = sync(mailboxes, 0);
    EXPECT_EQ(summary.folders, 2);
    EXPECT_EQ(summary.messages, inboxSize + 20);
    EXPECT_EQ(summary.attachmentsFetched, 104);
    EXPECT_EQ(summary.emailsRendered, 52);
    EXPECT_EQ(summary.documents, 104);
    EXPECT_EQ(summary.duplicates, 52);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(documents(), 104);
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM message"), inboxSize + 20);
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM message WHERE triage = 'kept'"), 156);
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM message WHERE triage = 'ignored' AND "
                           "triage_reason = 'NO_CANDIDATE_PART'"),
              inboxSize + 20 - 156);
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM document WHERE origin_kind = 'email_body'"), 52);
    // Newest first: the forwarded copies are read before the invoices they forward.
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM document d JOIN message m ON m.id = d.message_id "
                           "WHERE m.subject LIKE 'Fwd: Facture F-2025-%'"),
              52);

    summary = sync(mailboxes, 60);
    EXPECT_EQ(summary.messages, 0);
    EXPECT_EQ(documents(), 104);

    dovecot_->deliver("INBOX", invoiceMail("Facture F-2026-0001", "<new@atelier-lumiere.fr>",
                                           "Facture-new.pdf", "F-2026-0001"));
    summary = sync(mailboxes, 120);
    EXPECT_EQ(summary.messages, 1);
    EXPECT_EQ(summary.documents, 1);
    EXPECT_EQ(documents(), 105);

    // The server numbers the inbox anew: every message is looked at again
    // under the new numbering, and each document is found already there.
    const auto validity = [&] {
        const auto status = dovecot_->doveadm(
            {"-f", "flow", "mailbox", "status", "-u", Dovecot::user, "uidvalidity", "INBOX"});
        return status.output;
    };
    const std::string oldValidity = validity();
    ASSERT_TRUE(dovecot_
                    ->doveadm({"mailbox", "update", "-u", Dovecot::user, "--uid-validity",
                               "1234567", "INBOX"})
                    .succeeded)
        << dovecot_->log();
    ASSERT_NE(validity(), oldValidity);
    summary = sync(mailboxes, 180);
    EXPECT_EQ(summary.messages, inboxSize + 1);
    EXPECT_EQ(summary.documents, 0);
    EXPECT_EQ(summary.duplicates, 151);
    EXPECT_EQ(documents(), 105);
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM message WHERE folder LIKE 'INBOX#stale-%' AND "
                           "triage_reason = 'STALE_UIDVALIDITY'"),
              inboxSize + 1);
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM message WHERE folder = 'INBOX'"), inboxSize + 1);

    // A renamed folder is no longer found under its old name: the run fails
    // and says so, and once the list names it anew it is read without a
    // document twice.
    ASSERT_TRUE(
        dovecot_->doveadm({"mailbox", "rename", "-u", Dovecot::user, "Receipts", "Receipts 2025"})
            .succeeded);
    EXPECT_THROW(sync(mailboxes, 240), IMAPError);
    source_.foldersJson = R"(["INBOX","Receipts 2025"])";
    summary = sync(mailboxes, 300);
    EXPECT_EQ(summary.messages, 20);
    EXPECT_EQ(summary.documents, 0);
    EXPECT_EQ(documents(), 105);
    EXPECT_EQ(books_.count("SELECT COUNT(*) FROM event WHERE kind = 'source_synced'"), 5);
}

// The real renderer draws a shop's HTML receipt with its inline logo; the
// pipeline reads the amount back from the page.
TEST_F(MailboxSyncPeer, a_receipt_body_drawn_by_the_web_engine_becomes_a_receipt) {
    auto renderer = std::make_shared<WebEmailRenderer>();
    renderer->timeout = 120;
    dovecot_->createMailbox("Shop");
    dovecot_->deliver(
        "Shop",
        mixed(head("Your ride receipt", "<ride-9@rides.example>", "Rides <receipts@rides.example>"),
              {htmlPart(receiptHTML("<img src=\"cid:logo@rides\">")),
               filePart("image/png", "", std::string(64, 'p'), "inline", "<logo@rides>")}));
    source_.foldersJson = R"(["Shop"])";
    const auto summary = sync(service(renderer), 0);
    EXPECT_EQ(summary.emailsRendered, 1);
    ASSERT_EQ(summary.documents, 1);
    const auto document = books_.documents().at(0);
    EXPECT_EQ(document.originKind, DocumentRecord::OriginKind::emailBody);
    EXPECT_EQ(document.totalMinor, 4250);
    EXPECT_EQ(document.currency, Currency::eur());
}

} // namespace mailbox_sync_peer_test
} // namespace rz
