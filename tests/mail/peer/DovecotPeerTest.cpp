// The IMAP client against Dovecot, run by the test on loopback: every
// operation on real mailboxes over both transports, and afterwards Dovecot's
// own view of the mailboxes must show that nothing was changed.
#include "../IMAPErrorPrinter.h"
#include "MailPeers.h"
#include "core/NetworkGate.h"
#include "mail/IMAPClient.h"
#include "mail/IMAPError.h"
#include "mail/MessageFile.h"
#include "mail/ServerAddress.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace rz {
namespace dovecot_peer_test {

using mail_peers::Dovecot;
using mail_peers::TestAuthority;
using Security = ServerAddress::Security;
using namespace std::chrono_literals;

const Instant now{std::chrono::seconds(1'750'000'000)};
constexpr int archiveSize = 5'000;
// 2023-01-01 12:00 UTC: the archive's messages arrive four a day from then on.
constexpr long long archiveStart = 1'672'574'400;

std::string fixture(const std::string& name) {
    return testing::readFile(RZ_SOURCE_DIR "/tests/mail/peer/messages/" + name);
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// One generated message in two forms: `stored` is what goes into the Maildir, while `subject` and
// `flags` are what IMAP has to report for it.
struct ArchiveMessage {
    std::string subject;
    std::vector<std::string> flags; // as IMAP names them
    Dovecot::StoredMessage stored;
};

// Derives everything from the 0-based index, so that the setup and the checks can build the same
// message separately. For i = 21 the subject is "Invoice 22 from Vendor 21", the Maildir flags are
// "FS" (21 divides by 7 and by 3 but not by 11), and the arrival is 5 days and 1 minute after the
// first, on 2023-01-06 at 12:01 UTC.
ArchiveMessage archiveMessage(int i) {
    const int vendor = i % 37;
    ArchiveMessage message;
    message.subject = "Invoice " + std::to_string(i + 1) + " from Vendor " + std::to_string(vendor);
    message.stored.bytes = "From: Vendor " + std::to_string(vendor) + " <billing@vendor" +
                           std::to_string(vendor) +
                           ".example>\r\nTo: me@example.com\r\nSubject: " + message.subject +
                           "\r\nMessage-ID: <archive-" + std::to_string(i + 1) +
                           "@vendor.example>\r\n\r\nInvoice number " + std::to_string(i + 1) +
                           ". Total " + std::to_string(i) + ".00 EUR\r\n";
    // The letters are appended in the order F, R, S because Maildir wants the flags of a file name
    // in ASCII order.
    if (i % 7 == 0) {
        message.stored.flags += "F";
        message.flags.push_back("\\Flagged");
    }
    if (i % 11 == 0) {
        message.stored.flags += "R";
        message.flags.push_back("\\Answered");
    }
    if (i % 3 == 0) {
        message.stored.flags += "S";
        message.flags.push_back("\\Seen");
    }
    message.stored.arrival = archiveStart + (i / 4) * 86'400 + (i % 4) * 60;
    return message;
}

// The server adds \Recent by itself and may list flags in any order, so both sides of a comparison
// pass through here first.
std::vector<std::string> withoutRecent(std::vector<std::string> flags) {
    std::erase(flags, "\\Recent");
    std::sort(flags.begin(), flags.end());
    return flags;
}

// Gives each test its own Dovecot, filled before the snapshot `before_` is taken. TearDown takes
// the snapshot again and compares the two texts, so a test that changes a mailbox on purpose has
// to renew `before_` afterwards.
class DovecotPeer : public ::testing::Test {
protected:
    void SetUp() override {
        dovecot_ = std::make_unique<Dovecot>(authority_);
        // The dot is the hierarchy delimiter of this server, so the second name is a child of the
        // first.
        for (const char* name : {"Re\u00E7us", "Re\u00E7us.\u00C9t\u00E9 2025",
                                 "\u0625\u064A\u0635\u0627\u0644\u0627\u062A", "Archives 2024"}) {
            dovecot_->createMailbox(name);
        }
        // The structure test pairs summaries with files by position; this order has to match its
        // `files` array.
        for (const char* name :
             {"receipt.eml", "order-alternative.eml", "forwarded.eml", "plain.eml"}) {
            dovecot_->deliver("Re\u00E7us", fixture(name));
        }
        dovecot_->deliver("\u0625\u064A\u0635\u0627\u0644\u0627\u062A",
                          fixture("order-alternative.eml"));
        dovecot_->deliver("Re\u00E7us.\u00C9t\u00E9 2025", fixture("plain.eml"));
        dovecot_->deliver("INBOX", fixture("plain.eml"));
        // `deliver` runs a separate process for each message. For 5,000 messages the files are
        // written straight into the Maildir instead.
        std::vector<Dovecot::StoredMessage> archive;
        for (int i = 0; i < archiveSize; ++i) {
            archive.push_back(archiveMessage(i).stored);
        }
        dovecot_->store("Archives 2024", archive);
        before_ = dovecot_->view();
        // Two empty snapshots would compare equal in TearDown, so this makes sure that the first
        // one really lists the mailboxes.
        ASSERT_NE(before_.find("Archives 2024"), std::string::npos);
    }

    void TearDown() override {
        // Whatever the test did, no flag changed and no message moved.
        EXPECT_EQ(dovecot_->view(), before_) << dovecot_->log();
    }

    std::unique_ptr<IMAPClient> client(Security security, bool trusted = true,
                                       const std::string& host = TestAuthority::serverName,
                                       IMAPClient::Timing timing = {}) {
        TransportSettings transport;
        transport.addresses[TestAuthority::serverName] = "127.0.0.1";
        if (trusted) {
            transport.extraTrustAnchorsPem = authority_.anchorPem();
        }
        // The client receives a reference to its gate. The fixture owns the gates, so they outlive
        // the clients that tests hold in local variables, and because the vector stores pointers,
        // adding a gate does not move the earlier ones.
        gates_.push_back(
            std::make_unique<NetworkGate>(NetworkPolicy{}, NetworkGate::HttpOverride{}, transport));
        const auto port = static_cast<std::uint16_t>(
            security == Security::tls ? dovecot_->tlsPort() : dovecot_->plainPort());
        return std::make_unique<IMAPClient>(ServerAddress(host, port, security), std::nullopt,
                                            *gates_.back(), now, timing);
    }

    std::unique_ptr<IMAPClient> signedIn(Security security, IMAPClient::Timing timing = {}) {
        auto made = client(security, true, TestAuthority::serverName, timing);
        made->connect();
        made->login(Dovecot::user, Dovecot::password);
        return made;
    }

    TestAuthority authority_;
    std::unique_ptr<Dovecot> dovecot_;
    std::vector<std::unique_ptr<NetworkGate>> gates_;
    // The snapshot that TearDown expects to find again.
    std::string before_;
};

// Runs its tests once over implicit TLS and once over STARTTLS; GetParam() tells which.
class DovecotReading : public DovecotPeer, public ::testing::WithParamInterface<Security> {};

TEST_P(DovecotReading, lists_folders_and_reads_their_counters) {
    auto imap = signedIn(GetParam());
    // `tlsStarted` reports the STARTTLS upgrade, not encryption in general, so it is false on the
    // implicit TLS port.
    EXPECT_EQ(imap->tlsStarted(), GetParam() == Security::startTLS);
    EXPECT_TRUE(imap->capabilities().contains("IDLE"));
    std::map<std::string, Folder> folders;
    for (const Folder& folder : imap->folders()) {
        folders.emplace(folder.name, folder);
    }
    for (const char* name : {"INBOX", "Re\u00E7us", "Re\u00E7us.\u00C9t\u00E9 2025",
                             "\u0625\u064A\u0635\u0627\u0644\u0627\u062A", "Archives 2024"}) {
        // The lookups below use operator[], which would insert an empty folder for a missing name.
        // Stopping here prevents that and keeps the later count of the map meaningful.
        ASSERT_TRUE(folders.contains(name)) << name;
        EXPECT_EQ(folders[name].delimiter, ".");
        EXPECT_TRUE(folders[name].selectable());
    }
    // INBOX and the four mailboxes created in SetUp, with nothing else listed.
    EXPECT_EQ(folders.size(), 5U);

    const FolderInfo archive = imap->status("Archives 2024");
    EXPECT_EQ(archive.exists, archiveSize);
    // A fresh mailbox numbers its 5,000 messages from 1 without gaps, so the next UID is 5001. The
    // UID ranges below rely on this.
    EXPECT_EQ(archive.uidNext, static_cast<std::uint32_t>(archiveSize + 1));
    EXPECT_NE(archive.uidValidity, 0U);
    EXPECT_EQ(imap->status("\u0625\u064A\u0635\u0627\u0644\u0627\u062A").exists, 1);
    EXPECT_EQ(imap->status("Re\u00E7us.\u00C9t\u00E9 2025").exists, 1);

    // Change tracking: CONDSTORE first, then a QRESYNC resume from the same point.
    const FolderInfo tracked = imap->examine("Archives 2024", true);
    EXPECT_EQ(tracked.exists, archiveSize);
    EXPECT_EQ(tracked.uidValidity, archive.uidValidity);
    EXPECT_EQ(tracked.uidNext, archive.uidNext);
    ASSERT_TRUE(tracked.highestModseq);
    // IMAP allows the resume parameter of the next examine only after QRESYNC was enabled in the
    // session, so this has to come first.
    ASSERT_TRUE(imap->enableQResync());
    // Nothing has changed since the modification sequence just read, so the resume must report the
    // same value and no vanished UIDs.
    const FolderInfo resumed = imap->examine(
        "Archives 2024", true, ResumePoint{tracked.uidValidity, *tracked.highestModseq});
    EXPECT_EQ(resumed.exists, archiveSize);
    EXPECT_EQ(resumed.highestModseq, tracked.highestModseq);
    EXPECT_TRUE(resumed.vanished.empty());

    const std::vector<std::uint32_t> all = imap->uids(std::nullopt, std::nullopt);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(archiveSize));
    // UIDs 4001 to 5000.
    EXPECT_EQ(imap->uids(std::nullopt, "4001:*").size(), 1'000U);
    // From 1 January 2024, 365 days after the first: all but the first 1460 messages.
    const Instant newYear{std::chrono::sys_days(std::chrono::year(2024) / 1 / 1)};
    EXPECT_EQ(imap->uids(newYear, std::nullopt).size(),
              static_cast<std::size_t>(archiveSize - 1'460));
    // Both conditions apply together. Index 4000 arrived 1,000 days after the first message, far
    // past the new year, so the date removes nothing from the last 1,000.
    EXPECT_EQ(imap->uids(newYear, "4001:*").size(), 1'000U);
    imap->logout();
    // On implicit TLS, LOGIN is the second command. With STARTTLS the upgrade and one further
    // command come before it, which makes it the fourth, at index 3. The recorded line has an
    // ellipsis where the user and password were.
    EXPECT_EQ(imap->sentLines()[imap->tlsStarted() ? 3 : 1],
              imap->tlsStarted() ? "A0004 LOGIN \u2026" : "A0002 LOGIN \u2026");
}

TEST_P(DovecotReading, fetches_the_summaries_of_five_thousand_messages) {
    auto imap = signedIn(GetParam());
    imap->examine("Archives 2024", false);
    const std::vector<std::uint32_t> uids = imap->uids(std::nullopt, std::nullopt);
    std::vector<MessageSummary> summaries;
    // Asks for 1,000 UIDs at a time; std::min keeps the last batch inside the vector if the count
    // is not a multiple of 1,000.
    for (std::size_t at = 0; at < uids.size(); at += 1'000) {
        const std::vector<std::uint32_t> batch(
            uids.begin() + static_cast<std::ptrdiff_t>(at),
            uids.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1'000, uids.size())));
        const auto part = imap->summaries(batch);
        summaries.insert(summaries.end(), part.begin(), part.end());
    }
    ASSERT_EQ(summaries.size(), static_cast<std::size_t>(archiveSize));
    // Messages are identified by the number in their subject, not by their position, so the order
    // of the answers does not matter. 5,000 summaries with 5,000 distinct numbers mean that none
    // is missing and none came twice.
    std::set<int> seen;
    for (const MessageSummary& summary : summaries) {
        ASSERT_TRUE(summary.envelope && summary.envelope->subject);
        const std::string& subject = *summary.envelope->subject;
        // std::stoi stops at the first character that is not a digit: "22 from Vendor 21" gives
        // 22, which belongs to index 21.
        const int number = std::stoi(subject.substr(std::string("Invoice ").size()));
        ASSERT_TRUE(number >= 1 && number <= archiveSize) << subject;
        seen.insert(number);
        const ArchiveMessage expected = archiveMessage(number - 1);
        EXPECT_EQ(subject, expected.subject);
        EXPECT_EQ(withoutRecent(summary.flags), withoutRecent(expected.flags)) << subject;
        EXPECT_EQ(summary.size, static_cast<std::int64_t>(expected.stored.bytes.size())) << subject;
        // Depends on `store` having set the modification time of each file, from which Dovecot
        // takes the arrival time.
        EXPECT_EQ(summary.internalDate, Instant(std::chrono::seconds(expected.stored.arrival)));
        ASSERT_EQ(summary.envelope->from.size(), 1U);
        EXPECT_EQ(summary.envelope->from[0].email,
                  "billing@vendor" + std::to_string((number - 1) % 37) + ".example");
        ASSERT_EQ(summary.parts.size(), 1U);
        EXPECT_EQ(summary.parts[0].section, "1");
        EXPECT_EQ(summary.parts[0].mime(), "text/plain");
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(archiveSize));
    imap->logout();
}

TEST_P(DovecotReading, reads_message_structures_and_bodies_as_the_message_files_say) {
    auto imap = signedIn(GetParam());
    const FolderInfo info = imap->examine("Re\u00E7us", true);
    ASSERT_EQ(info.exists, 4);
    const std::vector<std::uint32_t> uids = imap->uids(std::nullopt, std::nullopt);
    const std::vector<MessageSummary> summaries = imap->summaries(uids);
    ASSERT_EQ(summaries.size(), 4U);
    const char* files[] = {"receipt.eml", "order-alternative.eml", "forwarded.eml", "plain.eml"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string bytes = fixture(files[i]);
        // The file is parsed locally and serves as the expected value, so the server's structure
        // is checked against a second, independent reading of the same bytes.
        const auto stored = MessageFile::parse(bytesOf(bytes));
        ASSERT_TRUE(stored) << files[i];
        const MessageSummary& fetched = summaries[i];
        ASSERT_TRUE(fetched.envelope);
        EXPECT_EQ(fetched.envelope->subject, stored->subject) << files[i];
        EXPECT_EQ(fetched.envelope->messageID, stored->messageID) << files[i];
        ASSERT_EQ(fetched.envelope->from.size(), 1U);
        EXPECT_EQ(fetched.envelope->from[0], stored->from) << files[i];
        EXPECT_EQ(fetched.size, static_cast<std::int64_t>(bytes.size())) << files[i];
        // Dovecot's body structure and our reading of the file number the same leaves,
        // except that a stored message keeps an attached message whole.
        if (std::string_view(files[i]) == "forwarded.eml") {
            continue;
        }
        ASSERT_EQ(fetched.parts.size(), stored->parts.size()) << files[i];
        for (std::size_t p = 0; p < fetched.parts.size(); ++p) {
            MIMEPart expected = stored->parts[p].info;
            EXPECT_EQ(fetched.parts[p], expected) << files[i] << " part " << expected.section;
        }
    }
    EXPECT_EQ(summaries[0].envelope->subject,
              "Votre re\u00E7u n\u00B0 2025-001 \u2014 42,00 \u20AC");
    EXPECT_EQ(summaries[1].envelope->from[0].name,
              "\u0645\u062A\u062C\u0631 \u0627\u0644\u0631\u0628\u0627\u0637");

    // The attachment and the text, fetched with PEEK and decoded.
    const MIMEPart& pdf = summaries[0].parts.at(1);
    EXPECT_EQ(pdf.fileName, "facture-2025-001.pdf");
    // The section and encoding come from the fetched structure, so a wrong entry there would also
    // show up as wrong bytes here.
    EXPECT_EQ(imap->part(summaries[0].uid, pdf.section, pdf.encoding),
              bytesOf(fixture("facture-2025-001.pdf")));
    const MIMEPart& text = summaries[0].parts.at(0);
    const std::vector<std::uint8_t> decoded =
        imap->part(summaries[0].uid, text.section, text.encoding);
    EXPECT_NE(
        std::string(decoded.begin(), decoded.end()).find("Montant r\u00E9gl\u00E9 : 42,00 \u20AC"),
        std::string::npos);
    const MIMEPart& arabic = summaries[1].parts.at(0);
    const std::vector<std::uint8_t> order =
        imap->part(summaries[1].uid, arabic.section, arabic.encoding);
    EXPECT_NE(std::string(order.begin(), order.end()).find("350,00"), std::string::npos);
    // The forwarded invoice's HTML sits inside the attached message.
    const auto& forwarded = summaries[2].parts;
    // Part 2 is the attached message. Its own leaves continue the numbering below it, so 2.2 is
    // the second part inside that message.
    ASSERT_EQ(forwarded.size(), 4U);
    EXPECT_EQ(forwarded[2].section, "2.2");
    const std::vector<std::uint8_t> html =
        imap->part(summaries[2].uid, "2.2", forwarded[2].encoding);
    EXPECT_NE(std::string(html.begin(), html.end()).find("INV-88"), std::string::npos);
    EXPECT_EQ(forwarded[3].contentID, "<logo@example.org>");
    // A section the message does not have comes back empty.
    EXPECT_TRUE(imap->rawPart(summaries[3].uid, "7").empty());
    imap->logout();
}

INSTANTIATE_TEST_SUITE_P(Transports, DovecotReading,
                         ::testing::Values(Security::tls, Security::startTLS),
                         [](const auto& parameter) {
                             return parameter.param == Security::tls ? "implicit_tls" : "starttls";
                         });

// Runs two waits on one session: the first is ended by a delivery, the second by `endIdle`. The
// second also shows that the connection is still usable after the first.
TEST_F(DovecotPeer, idle_wakes_for_a_message_delivered_during_the_wait) {
    IMAPClient::Timing timing;
    timing.responseTimeout = 20s;
    auto imap = signedIn(Security::tls, timing);
    ASSERT_TRUE(imap->supportsIdle());
    const FolderInfo inbox = imap->examine("INBOX", false);
    ASSERT_EQ(inbox.exists, 1);

    bool newMail = false;
    // `newMail` needs no lock: the waiting thread writes it, and it is read here after the join.
    std::thread waiting([&] { newMail = imap->idle(); });
    // Gives the wait time to begin, so that the message arrives during it.
    std::this_thread::sleep_for(500ms);
    dovecot_->deliver("INBOX", fixture("receipt.eml"));
    before_ = dovecot_->view(); // the delivery is the only change allowed
    waiting.join();
    EXPECT_TRUE(newMail);
    // The delivered message is UID 2, as INBOX held one before. IMAP ranges have no direction:
    // with no second message, 2:* would mean 1:2 and still match UID 1, so it is the Message-ID
    // below that proves which message came.
    const std::vector<std::uint32_t> uids = imap->uids(std::nullopt, "2:*");
    ASSERT_EQ(uids.size(), 1U);
    const auto summaries = imap->summaries(uids);
    ASSERT_EQ(summaries.size(), 1U);
    EXPECT_EQ(summaries[0].envelope->messageID, "<receipt-2025-001@cafe-lumiere.example>");

    // A wait that nothing interrupts but endIdle ends without new mail.
    // endIdle does nothing before the wait has begun, so it is asked until
    // the wait ends.
    auto quiet = std::async(std::launch::async, [&] { return imap->idle(); });
    while (quiet.wait_for(50ms) != std::future_status::ready) {
        imap->endIdle();
    }
    // get() also rethrows whatever `idle` threw in its own thread.
    EXPECT_FALSE(quiet.get());
    imap->logout();
}

TEST_F(DovecotPeer, a_wrong_password_is_refused_and_never_shown) {
    auto imap = client(Security::tls);
    imap->connect();
    try {
        imap->login(Dovecot::user, "not the password");
        FAIL();
    } catch (const IMAPError& error) {
        EXPECT_EQ(error.errorCase(), IMAPError::Case::authentication);
        EXPECT_NE(error.text().find("AUTHENTICATIONFAILED"), std::string::npos) << error.text();
    }
    // The refused password contains the word "password", so this search would find it in any
    // recorded command.
    for (const std::string& line : imap->sentLines()) {
        EXPECT_EQ(line.find("password"), std::string::npos) << line;
        EXPECT_EQ(line.find(Dovecot::user), std::string::npos) << line;
    }
}

TEST_F(DovecotPeer, certificates_are_verified_on_this_computer_too) {
    // Returns the case of the error that `work` throws. `notConnected` stands for no error at all;
    // as the checks below expect `tls`, a call that succeeds by mistake still fails the test.
    auto failure = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const IMAPError& error) {
            return error.errorCase();
        }
        return IMAPError::Case::notConnected;
    };
    // A certificate from an authority this computer does not trust.
    auto untrusted = client(Security::tls, false);
    EXPECT_EQ(failure([&] { untrusted->connect(); }), IMAPError::Case::tls);
    // The right authority, but the certificate does not name 127.0.0.1.
    auto byAddress = client(Security::tls, true, "127.0.0.1");
    EXPECT_EQ(failure([&] { byAddress->connect(); }), IMAPError::Case::tls);
    // STARTTLS to an untrusted server: the upgrade fails and no password goes out.
    auto plain = client(Security::startTLS, false);
    EXPECT_EQ(failure([&] { plain->connect(); }), IMAPError::Case::tls);
    // The failed upgrade stays the state of the session: login reports the same error again and,
    // as the sent lines show, sends nothing.
    EXPECT_EQ(failure([&] { plain->login(Dovecot::user, Dovecot::password); }),
              IMAPError::Case::tls);
    EXPECT_EQ(plain->sentLines(), (std::vector<std::string>{"A0001 CAPABILITY", "A0002 STARTTLS"}));
    // Dovecot's log would name the user of a login attempt, so this confirms the result from the
    // server's side.
    EXPECT_EQ(dovecot_->log().find("user=<tester>"), std::string::npos) << dovecot_->log();
}

} // namespace dovecot_peer_test
} // namespace rz
