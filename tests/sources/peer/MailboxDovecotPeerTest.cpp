// Mailboxes against Dovecot on loopback: adding one tests the account for
// real, the folder list and counts come from the server's own answers, and a
// watch idling on the inbox wakes when doveadm delivers a message. Dovecot's
// own view of the mailboxes shows that nothing was changed.
#include "MailPeers.h"
#include "core/NetworkGate.h"
#include "ledger/LedgerBooks.h"
#include "mail/IMAPError.h"
#include "mail/IMAPTransport.h"
#include "mail/PasswordStore.h"
#include "sources/MailboxSource.h"
#include "sources/OAuthTokens.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"

#include <gtest/gtest.h>
#include <thread>

namespace rz {
namespace mailbox_dovecot_peer_test {

using ledger_books::now;
using mail_peers::Dovecot;
using mail_peers::TestAuthority;
using Security = ServerAddress::Security;

// 2023-02-01, 2024-05-01 and 2026-07-01, at noon UTC.
constexpr long long arrivals[] = {1'675'252'800, 1'714'564'800, 1'782'907'200};

// The number goes into both the subject and the Message-ID, so messages with different numbers are
// distinct mails. SetUp uses 1 and 10 to 12, and the watch test delivers 2.
std::string message(int number) {
    return "From: Shop <billing@shop.example>\r\nTo: tester@example.com\r\nSubject: Receipt " +
           std::to_string(number) + "\r\nMessage-ID: <r" + std::to_string(number) +
           "@shop.example>\r\n\r\nTotal 12.00 EUR\r\n";
}

// The real transport, with the lines the client writes kept for the test.
class ObservedTransport : public IMAPTransport {
public:
    // The list and its lock are shared with the fixture, so what was written can still be read
    // after this transport is gone, and several connections add to one list.
    ObservedTransport(std::unique_ptr<IMAPTransport> inner,
                      std::shared_ptr<std::vector<std::string>> lines,
                      std::shared_ptr<std::mutex> lock)
        : inner_(std::move(inner)), lines_(std::move(lines)), lock_(std::move(lock)) {}

    void open() override { inner_->open(); }
    void send(std::string_view bytes) override {
        {
            // A watch sends from its own thread while the test counts. The lock covers only the
            // list and is released before the bytes go out, so a slow send never holds up a count.
            // A command is noted even if sending it then throws.
            const std::lock_guard guard(*lock_);
            lines_->emplace_back(bytes);
        }
        inner_->send(bytes);
    }
    std::optional<std::string> receive(std::chrono::milliseconds wait) override {
        return inner_->receive(wait);
    }
    void close() noexcept override { inner_->close(); }
    void startTLS() override { inner_->startTLS(); }

private:
    std::unique_ptr<IMAPTransport> inner_;
    std::shared_ptr<std::vector<std::string>> lines_;
    std::shared_ptr<std::mutex> lock_;
};

// Each test gets its own server, with one message in INBOX and three in Receipts, and its own
// store. The view taken at the end of SetUp is what TearDown compares with.
class MailboxDovecot : public ::testing::Test {
protected:
    void SetUp() override {
        dovecot_ = std::make_unique<Dovecot>(authority_);
        for (const char* name : {"Receipts", "Sent", "Junk", "Trash"}) {
            dovecot_->createMailbox(name);
        }
        dovecot_->deliver("INBOX", message(1));
        std::vector<Dovecot::StoredMessage> stored;
        for (int i = 0; i < 3; ++i) {
            // The first message carries the flag S and the others none. The expected counts rest
            // on the dates: with the mail delivered to INBOX there are 4 in all, 3 from 2024 on
            // (May 2024, July 2026, INBOX) and 2 from 2026 on.
            stored.push_back({message(10 + i), i == 0 ? "S" : "", arrivals[i]});
        }
        dovecot_->store("Receipts", stored);
        TransportSettings transport;
        // The account keeps the server's name while the connection goes to loopback, and the test
        // authority's anchor is added to the trusted ones for TLS.
        transport.addresses[TestAuthority::serverName] = "127.0.0.1";
        transport.extraTrustAnchorsPem = authority_.anchorPem();
        gate_ =
            std::make_shared<NetworkGate>(NetworkPolicy{}, NetworkGate::HttpOverride{}, transport);
        // Taken last, so that the folders and messages put in above don't count as changes.
        before_ = dovecot_->view();
    }

    void TearDown() override {
        if (checkUnchanged_) {
            EXPECT_EQ(dovecot_->view(), before_) << dovecot_->log();
        }
    }

    // Each call builds a new source over the same store, passwords, tokens and gate, so a mailbox
    // added through one can be used through the next. The factory copies the shared pointers and
    // does not refer to the fixture.
    MailboxSource source() {
        return MailboxSource(
            books_.store(), Pipeline(books_.store()), passwords_, nullptr, {}, tokens_, gate_,
            [lines = lines_, lock = lock_](const ServerAddress& address,
                                           const NetworkPermit& permit) {
                return std::unique_ptr<IMAPTransport>(
                    std::make_unique<ObservedTransport>(address.transport(permit), lines, lock));
            },
            [] { return now(); }, ContinuousClock::boottime());
    }

    // Only the port and the security differ between the two kinds of account: TLS from the start
    // uses the TLS port, STARTTLS the plain one.
    MailboxAccount account(Security security) const {
        const auto port = static_cast<std::uint16_t>(
            security == Security::tls ? dovecot_->tlsPort() : dovecot_->plainPort());
        return MailboxAccount{ServerAddress(TestAuthority::serverName, port, security),
                              Dovecot::user, "generic", "Dovecot", std::nullopt};
    }

    // Commands carry a tag, so the text after the first blank is tried as well as the start: "A7
    // IDLE" counts for "IDLE", but "A7 LOGIN IDLE" does not. An entry is what one send was given.
    std::size_t linesStarting(std::string_view start) const {
        const std::lock_guard guard(*lock_);
        std::size_t count = 0;
        for (const auto& line : *lines_) {
            const auto blank = line.find(' ');
            if (line.starts_with(start) ||
                (blank != std::string::npos && line.substr(blank + 1).starts_with(start))) {
                ++count;
            }
        }
        return count;
    }

    // Gives up silently after 20 seconds, so the caller's own expectations must show whether the
    // lines came. The lock is free during each pause, so the sender can go on.
    void awaitLines(std::string_view start, std::size_t times) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (linesStarting(start) < times && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Members are destroyed in reverse order: the authority outlives the server made from it, and
    // the scratch folder outlives the store opened in it.
    TestAuthority authority_;
    std::unique_ptr<Dovecot> dovecot_;
    testing::ScratchFolder storeFolder_;
    ledger_books::Books books_{
        Currency::eur(), 1,
        Store::open(storeFolder_.path(), testing::testingKeyring(), store_test::computer(), now())};
    std::shared_ptr<MemoryPasswords> passwords_ = std::make_shared<MemoryPasswords>();
    std::shared_ptr<OAuthTokens> tokens_ = std::make_shared<OAuthTokens>();
    std::shared_ptr<NetworkGate> gate_;
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> lock_ = std::make_shared<std::mutex>();
    std::string before_;
    bool checkUnchanged_ = true;
};

TEST_F(MailboxDovecot, a_mailbox_is_added_listed_and_counted_over_both_transports) {
    for (const Security security : {Security::tls, Security::startTLS}) {
        const MailboxSource mailboxes = source();
        const SourceRecord added =
            mailboxes.add(account(security), MailboxSource::Password{Dovecot::password}, now());
        EXPECT_EQ(added.tls, security == Security::tls ? "tls" : "starttls");
        // In the server's order, which is its own.
        auto defaults = *SourceRecord::listFromJson(added.foldersJson);
        // Only this copy is sorted. The record keeps the server's order, which the chosen folders
        // must match further down.
        std::ranges::sort(defaults);
        // Junk and Trash exist on the server too, but are not among the folders chosen by default.
        EXPECT_EQ(defaults, (std::vector<std::string>{"INBOX", "Receipts", "Sent"}))
            << *added.foldersJson;

        std::vector<std::string> chosen;
        for (const auto& choice : mailboxes.folders(added, now())) {
            if (choice.selected) {
                chosen.push_back(choice.folder.name);
            }
        }
        EXPECT_EQ(chosen, SourceRecord::listFromJson(added.foldersJson));

        // The delivered message arrived today, after every first day asked.
        EXPECT_EQ(mailboxes.count(added,
                                  {std::nullopt, LocalDate::make(2024, 1, 1),
                                   LocalDate::make(2026, 1, 1), LocalDate::make(2099, 1, 1)},
                                  now()),
                  (std::vector<std::int64_t>{4, 3, 2, 0}));
        EXPECT_EQ(mailboxes.estimate(added, {std::nullopt}, std::chrono::seconds(30)),
                  (std::vector<std::int64_t>{4}));
    }

    SourceRecord wrong =
        source().add(account(Security::tls), MailboxSource::Password{Dovecot::password}, now());
    // Overwrites the secret under the record's own reference, so the next sign-in sends a password
    // the server refuses.
    passwords_->save("not the password", *wrong.keychainRef);
    try {
        source().folders(wrong, now());
        // Reached only if listing the folders did not throw.
        ADD_FAILURE();
    } catch (const IMAPError& failure) {
        EXPECT_EQ(failure.errorCase(), IMAPError::Case::authentication);
    }
    // Adding signs in to the server, so a wrong password already fails here.
    EXPECT_THROW(source().add(account(Security::tls), MailboxSource::Password{"nope"}, now()),
                 IMAPError);
}

TEST_F(MailboxDovecot, a_watch_wakes_for_delivered_mail_and_renews_its_idle) {
    checkUnchanged_ = false; // a message is delivered on purpose
    const SourceRecord added =
        source().add(account(Security::tls), MailboxSource::Password{Dovecot::password}, now());
    // Renewals wait on the real boot-time clock, a tenth of a second apart.
    const auto watcher = std::make_shared<MailboxSource>(
        books_.store(), Pipeline(books_.store()), passwords_, nullptr,
        MailboxSource::OAuthFactory{}, tokens_, gate_,
        [lines = lines_, lock = lock_](const ServerAddress& address, const NetworkPermit& permit) {
            return std::unique_ptr<IMAPTransport>(
                std::make_unique<ObservedTransport>(address.transport(permit), lines, lock));
        },
        [] { return now(); }, ContinuousClock::boottime());
    // Raised by the watch's callback while the test thread reads it. It and the stop source are
    // declared before the thread, so they outlive it.
    std::atomic<int> woken = 0;
    std::stop_source stop;
    std::jthread watching([&] {
        watcher->watch(
            added, "INBOX", std::chrono::milliseconds(100), [&] { ++woken; }, stop.get_token());
    });
    // A third IDLE means the watch has renewed at least twice; renewing alone must not wake it.
    awaitLines("IDLE", 3);
    EXPECT_EQ(woken, 0);

    // Taken before the delivery, so that the later wait asks for two IDLEs beyond those already
    // sent, for example 5 after 3.
    const std::size_t idles = linesStarting("IDLE");
    dovecot_->deliver("INBOX", message(2));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (woken == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One delivery wakes the watch once; the renewals add nothing.
    EXPECT_EQ(woken, 1) << dovecot_->log();
    // The watch idles again on the same connection, without a new EXAMINE.
    awaitLines("IDLE", idles + 2);
    // The watch was given this source's token, not the thread's own, so the stop must be asked for
    // here before joining.
    stop.request_stop();
    // The lines are counted only after the watch has returned, or its LOGOUT might not be among
    // them yet.
    watching.join();
    EXPECT_EQ(linesStarting("EXAMINE"), 2U); // the add's test and the watch
    EXPECT_EQ(linesStarting("LOGOUT"), 2U);
}

} // namespace mailbox_dovecot_peer_test
} // namespace rz
