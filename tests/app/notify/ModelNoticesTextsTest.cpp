/*
 * Pins down the exact wording, codes and metadata that NoticeTexts produces for mail sources,
 * reviews, store checks, disk space, backups and invoice amounts. The fixture installs an English
 * locale provider before each test, because the expected strings depend on that shared interface
 * setting. Small helpers build instants, dates and a mailbox record from fixed values, and the
 * tests pass these in as "now" or "today", so expected texts don't depend on the day of the run.
 * Several tests walk a table of inputs and expected texts, so a change of wording has to be made
 * in the matching row too.
 */
#include "core/Localized.h"
#include "mail/IMAPError.h"
#include "notify/NoticeTexts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace rz {
namespace model_notices_texts_test {

using namespace std::chrono_literals;

class NoticeTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
    }
    // The locale provider is static and outlives the fixture object. GoogleTest runs TearDown
    // after failed expectations too, so a provider set inside a test, such as the French one
    // below, doesn't leak into the next.
    void TearDown() override { Interface::setLocale(nullptr); }
};

Instant at(std::int64_t seconds) {
    return Instant(std::chrono::seconds(seconds));
}

// The result is dereferenced without a check, so pass only a valid ISO date.
LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

// The fixed ids "src-1" and "biz-1" reappear in the expected notice id and info map. A null host
// lets a test reach the fallback to the display name.
SourceRecord mailbox(std::string displayName, std::optional<std::string> host) {
    auto source = SourceRecord::create("src-1", "biz-1", SourceRecord::Kind::imap,
                                       std::move(displayName), std::nullopt, std::nullopt, at(0));
    source.host = std::move(host);
    return source;
}

TEST_F(NoticeTextsTest, EachMailFailureHasItsCodeAndOnlyARefusedPasswordAsksForANewOne) {
    struct Case {
        IMAPError error;
        const char* code;
        bool credentials;
    };
    const Case cases[] = {
        {IMAPError::connection("reset"), "QX-IMAP-0100", false},
        {IMAPError::tls("untrusted"), "QX-IMAP-0110", false},
        {IMAPError::timeout(), "QX-IMAP-0120", false},
        {IMAPError::notConnected(), "QX-IMAP-0130", false},
        {IMAPError::authentication("no"), "QX-IMAP-0412", true},
        {IMAPError::server("NO", "busy"), "QX-IMAP-0500", false},
        {IMAPError::protocolError("junk"), "QX-IMAP-0600", false},
        {IMAPError::forbidden("LOGIN ***"), "QX-IMAP-0900", false},
        {IMAPError::unsafeArgument(), "QX-IMAP-0901", false},
    };
    for (const auto& each : cases) {
        // The parentheses around the braced value keep its commas from splitting the macro's
        // arguments. The streamed code tells which row failed.
        EXPECT_EQ(NoticeTexts::syncFailure(each.error),
                  (NoticeTexts::SyncFailure{each.code, each.credentials}))
            << each.code;
    }
    // An exception that isn't an IMAPError gets the same code as a failed connection. Its message
    // mentions a password, yet no new one is asked for: the text of an error must not decide that.
    EXPECT_EQ(NoticeTexts::syncFailure(std::runtime_error("password rejected")),
              (NoticeTexts::SyncFailure{"QX-IMAP-0100", false}));
}

TEST_F(NoticeTextsTest, AMailboxIsNamedByTheLastPartOfItsDisplayName) {
    EXPECT_EQ(NoticeTexts::mailboxName("Stonebay · billing@stonebay.ma"), "billing@stonebay.ma");
    // With several separators only the text after the last one counts; a name with none, as in the
    // next check, is returned whole.
    EXPECT_EQ(NoticeTexts::mailboxName("Work · Home · inbox"), "inbox");
    EXPECT_EQ(NoticeTexts::mailboxName("Inbox"), "Inbox");
}

TEST_F(NoticeTextsTest, ARefusedPasswordNamesTheMailboxAndItsCode) {
    const auto notice = NoticeTexts::source(mailbox("Stonebay · billing", "imap.example.org"),
                                            {Notices::SourceProblem::Case::credentials, 1, at(0)},
                                            "QX-IMAP-0412", at(0));
    EXPECT_EQ(notice.id, QStringLiteral("source-src-1"));
    EXPECT_EQ(notice.kind, NoticeKind::source);
    EXPECT_EQ(notice.thread, QStringLiteral("source"));
    EXPECT_TRUE(notice.timeSensitive);
    // The state value joins a prefix, the source id and the failure code with colons, so the same
    // mailbox failing with another code gives a different state.
    EXPECT_EQ(notice.info,
              (QMap<QString, QString>{
                  {QStringLiteral("source"), QStringLiteral("src-1")},
                  {QStringLiteral("entity"), QStringLiteral("biz-1")},
                  {QStringLiteral("state"), QStringLiteral("source_error:src-1:QX-IMAP-0412")}}));
    // The mailbox name is used here although a host is set; the unreachable notice below prefers
    // the host.
    EXPECT_EQ(notice.title, QStringLiteral("billing needs a new password"));
    EXPECT_EQ(
        notice.body,
        QStringLiteral("billing refused the password. Open Sources to update it. (QX-IMAP-0412)"));
}

TEST_F(NoticeTextsTest, AnUnreachableServerSaysHowLongItWasTried) {
    struct Case {
        std::int64_t minutes;
        const char* body;
    };
    // The rows sit on both sides of two limits. Below 2 minutes no duration is given, from 2 to
    // 119 it is in minutes, and from 120 in whole hours rounded down: 179 minutes and 59 seconds
    // still reads "2 hours".
    const Case cases[] = {
        {0, "Tried 3 times. Check the server name or your connection."},
        {1, "Tried 3 times. Check the server name or your connection."},
        {2, "Tried 3 times over 2 minutes. Check the server name or your connection."},
        {119, "Tried 3 times over 119 minutes. Check the server name or your connection."},
        {120, "Tried 3 times over 2 hours. Check the server name or your connection."},
        {179, "Tried 3 times over 2 hours. Check the server name or your connection."},
    };
    const auto since = at(1'800'000'000);
    for (const auto& each : cases) {
        // Seconds beyond the whole minutes are dropped.
        const auto now = since + std::chrono::minutes(each.minutes) + 59s;
        const auto notice = NoticeTexts::source(
            mailbox("Stonebay · billing", std::nullopt),
            {Notices::SourceProblem::Case::unreachable, 3, since}, "QX-IMAP-0120", now);
        EXPECT_EQ(notice.title, QStringLiteral("Can't reach billing"));
        EXPECT_EQ(notice.body, QString::fromUtf8(each.body)) << each.minutes;
    }
    // With a host on record the title names the server instead of the mailbox.
    const auto withHost = NoticeTexts::source(mailbox("Stonebay · billing", "imap.example.org"),
                                              {Notices::SourceProblem::Case::unreachable, 3, since},
                                              "QX-IMAP-0100", since);
    EXPECT_EQ(withHost.title, QStringLiteral("Can't reach imap.example.org"));
}

TEST_F(NoticeTextsTest, OutsideNamesArePlainSingleLineText) {
    // Line breaks, tabs and the Unicode line separator become spaces and the ends are trimmed,
    // while markup characters stay as literal text.
    EXPECT_EQ(NoticeTexts::plain("  Acme\nWidgets\t<b>Ltd</b>\u2028"),
              QStringLiteral("Acme Widgets <b>Ltd</b>"));
    const auto notice = NoticeTexts::review({2, {"Line\r\nBreak", "  "}}, true);
    // Carriage return and line feed each become a space and runs aren't collapsed, hence the two
    // spaces. The blank second name leaves no trailing comma.
    EXPECT_EQ(notice.body, QStringLiteral("Line  Break"));
}

TEST_F(NoticeTextsTest, TheStoreCheckNamesItsFirstKindOfFinding) {
    using Kind = StoreCheck::Problem::Kind;
    // Both check results default to "OK", so a row that gives only kinds tests the findings alone.
    // The path and detail are fillers that no expected body shows.
    const auto report = [](std::vector<Kind> kinds, std::string index = "OK",
                           std::string database = "OK") {
        StoreCheck::Report made;
        made.searchIndex = std::move(index);
        made.database = std::move(database);
        for (const auto kind : kinds) {
            made.problems.push_back({kind, "originals/x.pdf", std::nullopt, "x"});
        }
        return made;
    };
    struct Case {
        StoreCheck::Report report;
        const char* body;
    };
    // Precedence decides the body, not list order: in the first row the mismatches win although a
    // missing file is listed before them, and the count covers the 2 mismatches only. In the third
    // row three findings give "2 problems", so not every kind is counted.
    const Case cases[] = {
        {report({Kind::missing, Kind::mismatch, Kind::mismatch}),
         "2 files don't match their checksum. Open Backup for details."},
        {report({Kind::missing, Kind::orphan}),
         "1 originals are missing. Open Backup for details."},
        {report({Kind::gap, Kind::missingDerived, Kind::orphan}),
         "2 problems found. Open Backup for details."},
        {report({}, "Index damaged"),
         "The database or the search index didn't pass. Open Backup for details."},
        // The damaged database comes first, whatever else the check found.
        {report({Kind::damagedDatabase, Kind::mismatch}, "OK", "Damaged: malformed"),
         "The store's database file is damaged. Open Backup for details."},
    };
    for (const auto& each : cases) {
        const auto notice = NoticeTexts::storeCheck(each.report);
        EXPECT_EQ(notice.id, QStringLiteral("backup-check"));
        EXPECT_EQ(notice.kind, NoticeKind::backupCheck);
        EXPECT_EQ(notice.thread, QStringLiteral("backup"));
        EXPECT_EQ(notice.title, QStringLiteral("Backup check found a problem"));
        EXPECT_EQ(notice.body, QString::fromUtf8(each.body));
    }
}

TEST_F(NoticeTextsTest, FilesWaitingForSpaceOpenTheStorageSettings) {
    // Both pairs deduce to the same type, int and const char*, which the braced list needs in
    // order to be iterated. The counts 1 and 3 cover the singular and plural verb as well as the
    // noun.
    for (const auto& [waiting, body] : {std::pair{1, "The disk is nearly full: 1 file waits"},
                                        std::pair{3, "The disk is nearly full: 3 files wait"}}) {
        const auto notice = NoticeTexts::diskNearlyFull(waiting);
        EXPECT_EQ(notice.kind, NoticeKind::backup);
        EXPECT_EQ(notice.title, QStringLiteral("The disk is nearly full"));
        EXPECT_EQ(notice.body, QString::fromUtf8(body));
    }
}

TEST_F(NoticeTextsTest, BackupProblemsHaveTheirOwnTitleAndBody) {
    using Case = Notices::BackupProblem::Case;
    struct Row {
        Notices::BackupProblem problem;
        QString message;
        const char* title;
        const char* body;
    };
    // The "3 Nov" in the first row comes from the day passed to the call, not from the problem's
    // own instant, which is at(0). The 9 in the second row is the age in days shown in its title.
    // A failed copy shows the given message as its body, or a general hint when the message is
    // empty.
    const Row rows[] = {
        {{Case::unreachable, at(0), 0},
         {},
         "Backup folder not available",
         "Not available since 3\u00A0Nov. Plug the disk in or choose another folder; the next "
         "backup "
         "will catch up."},
        {{Case::stale, std::nullopt, 9},
         {},
         "Your backup copy is 9 days old",
         "Open Backup to back up now."},
        {{Case::failed, std::nullopt, 0},
         QStringLiteral("The disk is full."),
         "The backup copy failed",
         "The disk is full."},
        {{Case::failed, std::nullopt, 0}, {}, "The backup copy failed", "Open Backup for details."},
    };
    for (const auto& row : rows) {
        const auto notice = NoticeTexts::backup(row.problem, day("2026-11-03"), row.message);
        EXPECT_EQ(notice.id, QStringLiteral("backup"));
        EXPECT_EQ(notice.kind, NoticeKind::backup);
        EXPECT_TRUE(notice.info.isEmpty());
        EXPECT_EQ(notice.title, QString::fromUtf8(row.title));
        EXPECT_EQ(notice.body, QString::fromUtf8(row.body));
    }
}

TEST_F(NoticeTextsTest, AmountsAreInTheInterfaceMoneyFormWhateverTheCurrency) {
    auto invoice =
        IssuedInvoiceRecord::create("inv-1", "biz-1", "F-1", IssuedInvoiceRecord::Status::overdue);
    // Totals are in minor units, so 123456 reads as 1,234.56. The pound sign goes in front, while
    // CHF follows as a code after a no-break space.
    invoice.totalMinor = 123456;
    invoice.currency = Currency::fromCode("GBP");
    EXPECT_EQ(NoticeTexts::amountText(invoice), "£1,234.56");
    invoice.currency = Currency::fromCode("CHF");
    EXPECT_EQ(NoticeTexts::amountText(invoice), "1,234.56\u00A0CHF");
    // An amount needs both currency and total. Each is removed in turn while the other is set, so
    // either gap alone must give no text.
    invoice.currency = std::nullopt;
    EXPECT_EQ(NoticeTexts::amountText(invoice), std::nullopt);
    invoice.currency = Currency::eur();
    invoice.totalMinor = std::nullopt;
    EXPECT_EQ(NoticeTexts::amountText(invoice), std::nullopt);
}

TEST_F(NoticeTextsTest, NoticesReadInTheInterfaceLanguage) {
    // Replaces the fixture's English provider for this test only.
    Interface::setLocale([] { return std::string("fr"); });
    const auto notice = NoticeTexts::review({5, {"Atlas", "Maroc Telecom"}}, true);
    // The title takes the given count of 5, not the number of names, which is 2; the names
    // themselves are joined untranslated.
    EXPECT_EQ(notice.title, QStringLiteral("5 nouveaux documents à vérifier"));
    EXPECT_EQ(notice.body, QStringLiteral("Atlas, Maroc Telecom"));
}

} // namespace model_notices_texts_test
} // namespace rz
