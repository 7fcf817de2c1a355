// Mailbox syncs against Dovecot that do not end well: through a proxy that
// closes, cuts or stalls the connection at several points of a batch, and in
// a process killed at chosen points of its run. Whatever happened, once the
// mailbox is synced again until nothing is new, every message has its
// verdict, none is failed or pending, and every file in the mailbox is
// recorded exactly once.
#include "FaultyProxy.h"
#include "DovecotSource.h"
#include "MailPeers.h"
#include "core/NetworkGate.h"
#include "intake/MessageFiles.h"
#include "intake/PipelineFixture.h"
#include "mail/IMAPError.h"
#include "mail/IMAPTransport.h"
#include "mail/PasswordStore.h"
#include "sources/MailboxSource.h"
#include "sources/OAuthTokens.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace rz {
namespace mailbox_sync_fault_peer_test {

using mail_peers::Dovecot;
using mail_peers::TestAuthority;
using testing::FaultyProxy;
using namespace message_files;
using pipeline_fixture::now;
using namespace std::chrono_literals;

std::string invoicePDF(const std::string& number) {
    return pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number));
}

// A message of the mailbox, and how many files it must leave recorded.
struct Expected {
    std::string subject;
    std::int64_t files;
};

// Hands each command to the real transport, and first counts it as a point of
// the run, where the process may be killed.
class CountingTransport : public IMAPTransport {
public:
    CountingTransport(std::unique_ptr<IMAPTransport> inner, std::function<void()> point)
        : inner_(std::move(inner)), point_(std::move(point)) {}

    void open() override { inner_->open(); }
    void send(std::string_view bytes) override {
        point_();
        inner_->send(bytes);
    }
    std::optional<std::string> receive(std::chrono::milliseconds wait) override {
        return inner_->receive(wait);
    }
    void close() noexcept override { inner_->close(); }
    void startTLS() override { inner_->startTLS(); }

private:
    std::unique_ptr<IMAPTransport> inner_;
    std::function<void()> point_;
};

class MailboxSyncFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dovecot_ = std::make_unique<Dovecot>(authority_);
        // Opening the inbox once makes its folder on disk.
        ASSERT_TRUE(
            dovecot_->doveadm({"mailbox", "status", "-u", Dovecot::user, "messages", "INBOX"})
                .succeeded);
        std::vector<Dovecot::StoredMessage> inbox;
        const auto add = [&](const std::string& subject, std::string bytes, std::int64_t files) {
            const long long arrival = 1'767'225'600 + static_cast<long long>(inbox.size()) * 3'600;
            inbox.push_back({std::move(bytes), "", arrival});
            expected_.push_back({subject, files});
        };
        for (int i = 0; i < 10; ++i) {
            const std::string number = "F-2026-01" + std::to_string(i);
            add("Facture " + number,
                mixed(head("Facture " + number, "<" + number + "@atelier-lumiere.fr>"),
                      {textPart("Bonjour, ci-joint la facture."),
                       filePart("application/pdf", "Facture-" + number + ".pdf",
                                invoicePDF(number))}),
                1);
            if (i == 4) {
                add("Factures groupées",
                    mixed(head("Factures groupées", "<two@atelier-lumiere.fr>"),
                          {textPart("Les deux factures du mois."),
                           filePart("application/pdf", "A.pdf", invoicePDF("F-2026-0201")),
                           filePart("application/pdf", "B.pdf", invoicePDF("F-2026-0202"))}),
                    2);
                add("Lunch",
                    head("Lunch", "<lunch@example.org>", "Friend <friend@example.org>") +
                        textPart("See you at noon.\r\n"),
                    0);
            }
        }
        add("Your receipt #77",
            head("Your receipt #77", "<r-77@shop.example>", "Shop <orders@shop.example>") +
                textPart("Thank you for your order.\r\nOrder total: 77,00 EUR\r\n"),
            1);
        add("Coffee",
            head("Coffee", "<coffee@example.org>", "Friend <friend@example.org>") +
                textPart("Tomorrow?\r\n"),
            0);
        dovecot_->store("INBOX", inbox);

        gate_ = dovecot_source::gateToTestServer(authority_);
        source_ = dovecot_source::dovecotSource("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c", books_.entity,
                                                dovecot_->tlsPort(), now(-86'400),
                                                R"(["INBOX"])");
        passwords_->save(Dovecot::password, *source_.keychainRef);
        books_.store->writer().write(
            [&](Connection& connection) { Record::insert(connection, source_); });
    }

    MailboxSource service(Store& store, Pipeline pipeline,
                          MailboxSource::TransportFactory transport = {}) {
        return MailboxSource(store, std::move(pipeline), passwords_, renderer_, {},
                             std::make_shared<OAuthTokens>(), gate_, std::move(transport),
                             [] { return now(); });
    }

    // Small batches, so that a run goes through several.
    static MailSyncOptions options() {
        MailSyncOptions options;
        options.batchSize = 4;
        return options;
    }

    std::int64_t count(std::string_view sql, const Arguments& arguments = {}) {
        return books_.count(sql, arguments);
    }

    // No message is failed or left pending, each has its one row, and each
    // file in the mailbox is recorded once, as a document or as one more
    // origin of one.
    void expectEachFileRecordedOnce() {
        EXPECT_EQ(count("SELECT COUNT(*) FROM message"),
                  static_cast<std::int64_t>(expected_.size()));
        EXPECT_EQ(count("SELECT COUNT(*) FROM message WHERE triage = 'pending'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM message WHERE triage_reason LIKE '%FAILED:%'"), 0);
        std::int64_t files = 0;
        for (const auto& message : expected_) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM document_origin o JOIN message m ON m.id = "
                            "o.message_id WHERE m.subject = ?",
                            {message.subject}),
                      message.files)
                << message.subject;
            files += message.files;
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM document"), files);
    }

    TestAuthority authority_;
    std::unique_ptr<Dovecot> dovecot_;
    std::vector<Expected> expected_;
    pipeline_fixture::IntakeStore books_;
    std::shared_ptr<MemoryPasswords> passwords_ = std::make_shared<MemoryPasswords>();
    std::shared_ptr<PrintingRenderer> renderer_ = std::make_shared<PrintingRenderer>();
    std::shared_ptr<NetworkGate> gate_;
    SourceRecord source_;
};

TEST_F(MailboxSyncFaults, a_connection_closed_cut_or_silent_in_a_batch_loses_no_file) {
    using Fault = FaultyProxy::Fault;
    MailboxSource mailboxes = service(*books_.store, Pipeline(*books_.store));
    // A server silent for this long has gone.
    IMAPClient::Timing quick;
    quick.responseTimeout = 2s;
    mailboxes.setClientTiming(quick);

    struct Point {
        Fault fault;
        int atBurst;
        std::size_t cutAfter;
    };
    // Bursts 1 and 2 are the TLS handshake, 3 to 9 the commands up to the
    // folder's search (CAPABILITY, LOGIN, CAPABILITY, ID, ENABLE, EXAMINE,
    // UID SEARCH); from 10 on come a batch's summaries and its attachments.
    // Each run resumes where the one before stopped.
    const std::vector<Point> points = {
        {Fault::close, 11, 0},       {Fault::stall, 12, 0}, {Fault::cutAnswer, 12, 600},
        {Fault::close, 10, 0},       {Fault::stall, 14, 0}, {Fault::cutAnswer, 13, 2'000},
        {Fault::cutAnswer, 10, 300}, {Fault::close, 16, 0}, {Fault::stall, 11, 0},
    };
    int faulted = 0;
    for (const auto& point : points) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(point.fault)) + " at burst " +
                     std::to_string(point.atBurst));
        FaultyProxy proxy(dovecot_->tlsPort(), point.fault, point.atBurst, point.cutAfter);
        SourceRecord through = source_;
        through.port = proxy.port();
        try {
            mailboxes.sync(through, options(), now());
            EXPECT_FALSE(proxy.faulted()) << "the run reported success";
        } catch (const IMAPError& error) {
            ++faulted;
            EXPECT_TRUE(proxy.faulted()) << error.description();
            if (point.fault == Fault::stall) {
                EXPECT_EQ(error.description(), "QX-IMAP-0120: the mail server stopped answering.");
            } else {
                EXPECT_EQ(error.errorCase(), IMAPError::Case::connection) << error.description();
                EXPECT_TRUE(error.description().starts_with(
                    "QX-IMAP-0100: couldn't reach the mail server ("))
                    << error.description();
            }
        }
        // A silent server fails the batch at its first deadline: nothing
        // more is asked of it, not the next part, not LOGOUT.
        EXPECT_EQ(proxy.commandsAfterFault(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM message WHERE triage_reason LIKE '%FAILED:%'"), 0);
    }
    EXPECT_GE(faulted, 7);

    const MailSyncSummary rest = mailboxes.sync(source_, options(), now(60));
    EXPECT_GT(rest.messages, 0);
    EXPECT_EQ(rest.failed, 0);
    EXPECT_EQ(mailboxes.sync(source_, options(), now(120)).messages, 0);
    expectEachFileRecordedOnce();
}

// Each run is a child process killed at a point drawn at random (with a fixed
// seed, so that every test run draws the same): one of the commands it sends,
// or one of the steps of an intake, among them the points after a document
// was recorded and before its message's verdict. The next run goes on from
// what the killed one left.
TEST_F(MailboxSyncFaults, a_sync_killed_at_random_points_and_run_again_records_each_file_once) {
    std::mt19937 random(20'260'601);
    std::uniform_int_distribution<int> points(1, 30);
    books_.store.reset();
    int killed = 0;
    bool finished = false;
    for (int run = 0; run < 40 && !finished; ++run) {
        const int killAt = points(random);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            int code = 2;
            try {
                const auto store = books_.open();
                int reached = 0;
                const auto point = [&reached, killAt] {
                    if (++reached == killAt) {
                        ::raise(SIGKILL);
                    }
                };
                Pipeline pipeline(*store);
                pipeline.observeSteps([&point](Pipeline::Step) { point(); });
                const MailboxSource mailboxes =
                    service(*store, pipeline,
                            [&point](const ServerAddress& address, const NetworkPermit& permit) {
                                return std::make_unique<CountingTransport>(
                                    address.transport(permit), point);
                            });
                mailboxes.sync(source_, options(), now(run));
                code = 0;
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++killed;
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "run " << run << " killed at " << killAt << " ended with " << status;
        finished = true;
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(killed, 5);

    books_.store = books_.open();
    const MailboxSource mailboxes = service(*books_.store, Pipeline(*books_.store));
    EXPECT_EQ(mailboxes.sync(source_, options(), now(600)).messages, 0);
    expectEachFileRecordedOnce();
}

} // namespace mailbox_sync_fault_peer_test
} // namespace rz
