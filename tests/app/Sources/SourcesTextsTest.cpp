/*
 * Calls the text functions of the sources screen directly, with a fixed moment and small records
 * built here, and compares the exact wording they return. The text tests share a fixture that
 * starts each of them in English, and a test that needs French or Arabic switches the locale
 * itself partway through. Most tests walk a table of cases with one loop that prints the input or
 * the case's name on a mismatch. The wrapping layout is tested at two levels with the same boxes
 * of 50 by 20: first as a function from sizes to origins, then through an item that positions real
 * children.
 */
#include "Sources/SourcesTexts.h"

#include "Sources/FlowLayout.h"
#include "core/Localized.h"

#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace sources_texts_test {

using namespace std::chrono_literals;

// The single reference moment: tests place events at offsets from it and pass it in, so a text
// such as "5 min ago" does not depend on when the suite runs.
const Instant now = Instant(std::chrono::seconds(1'790'000'000));

// Starts with no user name, provider, start date or last sync; each test fills in just the field
// whose effect it wants to see.
SourceRecord mailboxRecord() {
    SourceRecord source = SourceRecord::create("m1", "e1", SourceRecord::Kind::imap,
                                               "ana · Gmail", std::nullopt, std::nullopt, now);
    return source;
}

SourceRecord folderRecord() {
    return SourceRecord::create("f1", "e1", SourceRecord::Kind::folder, "~/Scans", std::nullopt,
                                true, now);
}

class SourcesTextsTest : public ::testing::Test {
protected:
    // The locale is set through a static call and so outlasts a test object. Setting it before
    // each test keeps one that ends in French from changing the wording the next one expects.
    void SetUp() override { Interface::setLocale([] { return std::string("en"); }); }
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_F(SourcesTextsTest, AgoCountsWholeMinutesThenHoursThenDays) {
    struct Case {
        std::chrono::seconds before;
        const char* text;
    };
    // Units are cut, not rounded: 59 min 59 s is still 59 minutes, 1439 min is 23 full hours, and
    // 3 * 1440 + 5 minutes is 3 days. The row with -120s puts the event two minutes after now,
    // which reads as "just now" and not as a negative count.
    const Case cases[] = {
        {30s, "just now"},       {-120s, "just now"},         {60s, "1 min ago"},
        {59min + 59s, "59 min ago"}, {60min, "1 h ago"},      {1439min, "23 h ago"},
        {1440min, "1 d ago"},    {3 * 1440min + 5min, "3 d ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sourceAgo(now - c.before, now).toStdString(), c.text) << c.before.count();
    }
    // Arabic counts its minutes and hours with its plural forms: two, a few
    // (three to ten) and many take other words than one.
    Interface::setLocale([] { return std::string("ar_MA@numbers=latn"); });
    // "numbers=latn" in the locale keeps Western digits, so these rows test the word forms alone:
    // 2 and 6 minutes take different nouns, as do 3 and 23 hours.
    const Case arabic[] = {
        {60s, "منذ 1 دقيقة"},     {2min, "منذ 2 دقيقتين"}, {6min, "منذ 6 دقائق"},
        {59min, "منذ 59 دقيقة"}, {3h, "منذ 3 ساعات"},    {23h, "منذ 23 ساعة"},
    };
    for (const Case& c : arabic) {
        EXPECT_EQ(sourceAgo(now - c.before, now).toStdString(), c.text) << c.before.count();
    }
}

TEST_F(SourcesTextsTest, StateTextAndColourFollowSyncErrorAndReading) {
    SourceRecord synced = mailboxRecord();
    synced.lastSyncAt = now - 5min;
    struct Case {
        SourceRecord source;
        bool syncing, failed, busy;
        const char* text;
        const char* role;
    };
    // The rows fix which flag wins. With all three set, syncing decides the text while the failure
    // decides the role; busy alone gives "reading…". With none set the role is "good" even for a
    // mailbox that has never synced, and only the text tells the difference.
    const Case cases[] = {
        // A running sync names itself, but a kept error still colours it.
        {mailboxRecord(), true, true, true, "● syncing", "danger"},
        {mailboxRecord(), true, false, true, "● syncing", "check"},
        {mailboxRecord(), false, true, false, "● needs attention", "danger"},
        {folderRecord(), false, false, true, "● reading…", "check"},
        {synced, false, false, false, "● synced 5 min ago", "good"},
        {mailboxRecord(), false, false, false, "● not synced yet", "good"},
        {folderRecord(), false, false, false, "● watching", "good"},
    };
    for (const Case& c : cases) {
        const SourceState state = sourceState(c.source, c.syncing, c.failed, c.busy, now);
        EXPECT_EQ(state.text.toStdString(), c.text);
        EXPECT_EQ(state.role.toStdString(), c.role) << c.text;
    }
}

TEST_F(SourcesTextsTest, SubtitleJoinsUserAndFirstMonthInTheInterfaceLanguage) {
    SourceRecord mailbox = mailboxRecord();
    // With neither part there must be no stray separator. QString() equals any empty string, so
    // this checks for emptiness, not for a null string.
    EXPECT_EQ(sourceSubtitle(mailbox), QString());
    mailbox.username = "ana@example.org";
    EXPECT_EQ(sourceSubtitle(mailbox).toStdString(), "ana@example.org");
    mailbox.sinceDate = LocalDate::make(2024, 3, 15);
    EXPECT_EQ(sourceSubtitle(mailbox).toStdString(), "ana@example.org · since Mar 2024");
    // Taking the user away while the date stays shows that the dot belongs to the join and not to
    // the date part.
    mailbox.username.reset();
    EXPECT_EQ(sourceSubtitle(mailbox).toStdString(), "since Mar 2024");
    EXPECT_EQ(sourceSubtitle(folderRecord()).toStdString(),
              "Anything dropped here is picked up; originals are left in place");

    Interface::setLocale([] { return std::string("fr"); });
    // Looks for the month inside the text, leaving the rest of the French wording free. The
    // capital and the trailing space in "Mar " below match the English short form but not "mars
    // 2024".
    const std::string french = sourceSubtitle(mailbox).toStdString();
    EXPECT_NE(french.find("mars 2024"), std::string::npos) << french;
    EXPECT_EQ(sourceSinceNote(LocalDate::make(2024, 3, 1)).toStdString().find("Mar "),
              std::string::npos);
}

TEST_F(SourcesTextsTest, DetailLinesOfAMailbox) {
    SourceRecord gmail = mailboxRecord();
    EXPECT_EQ(sourceKindLine(gmail).toStdString(), "IMAP · read-only · credentials in keyring");
    gmail.provider = "gmail";
    EXPECT_EQ(sourceKindLine(gmail).toStdString(),
              "gmail · IMAP · read-only · credentials in keyring");
    EXPECT_EQ(sourceKindLine(folderRecord()).toStdString(),
              "Folder · watched · read-only · originals left in place");

    struct Folders {
        std::optional<std::string> json;
        const char* line;
    };
    // No list and an unreadable list both fall back to INBOX, but a readable empty list stays
    // empty. Two folders are still named; a third turns the line into a count.
    const Folders folders[] = {
        {std::nullopt, "INBOX"},
        {"not json", "INBOX"},
        {R"(["INBOX","Receipts"])", "INBOX, Receipts"},
        {R"(["INBOX","Receipts","Bills"])", "3 folders"},
        {"[]", ""},
    };
    for (const Folders& f : folders) {
        EXPECT_EQ(mailFolderLine(f.json).toStdString(), f.line) << f.json.value_or("none");
    }

    EXPECT_EQ(sourceSinceNote(std::nullopt), QString());
    // The day is dropped: 9 March shows as the month and year only.
    EXPECT_EQ(sourceSinceNote(LocalDate::make(2024, 3, 9)).toStdString(), "Mar 2024 → today");
    // Its year in the interface's digits, as the month's name is in its words.
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    // The escapes are the Arabic-Indic digits 2, 0, 2 and 4, written as code points so that text
    // direction cannot reorder them in an editor.
    EXPECT_NE(sourceSinceNote(LocalDate::make(2024, 3, 9)).toStdString().find("\u0662\u0660\u0662\u0664"),
              std::string::npos);
    Interface::setLocale([] { return std::string("en"); });
    // Kinds in their fixed order; a kind outside the list is not named.
    EXPECT_EQ(sourceKindsLine({{"receipt", 2}, {"invoice", 3}, {"memo", 4}}).toStdString(),
              "3 invoices · 2 receipts");
    // A count of 1 takes the singular, and the kind stored as "unknown" is shown under another
    // word.
    EXPECT_EQ(sourceKindsLine({{"credit_note", 1}, {"unknown", 5}}).toStdString(),
              "1 credit note · 5 unsures");
    EXPECT_EQ(sourceKindsLine({}), QString());
}

TEST_F(SourcesTextsTest, SendersAreTrimmedLowerCasedAndKeptOnce) {
    const std::vector<std::string> list = {"billing@shop.example", "*@bank.example"};
    EXPECT_EQ(withSender(list, " \tAna@Example.ORG \t"),
              (std::vector<std::string>{"billing@shop.example", "*@bank.example",
                                        "ana@example.org"}));
    // An empty result means there is nothing to store. The comparison comes after trimming and
    // lower-casing, so this entry equals the second one in the list.
    EXPECT_EQ(withSender(list, "  *@BANK.example"), std::nullopt);
    EXPECT_EQ(withSender(list, " \t "), std::nullopt);
    // Removal takes out both copies of the address, not just the first.
    EXPECT_EQ(withoutSender({"a@x", "b@x", "a@x"}, "a@x"), (std::vector<std::string>{"b@x"}));
    // An unreadable stored list counts as empty, so an addition stands alone.
    EXPECT_TRUE(senderList(std::string("{oops")).empty());
    EXPECT_EQ(withSender(senderList(std::string("{oops")), "a@x"),
              (std::vector<std::string>{"a@x"}));
}

TEST_F(SourcesTextsTest, LogShowsTheLastSyncOnceThenTheEvents) {
    SourceRecord mailbox = mailboxRecord();
    const auto event = [](const char* id, Instant at, const char* summary) {
        return EventRecord{id, "e1", std::nullopt, at, EventRecord::Kind::sourceSynced, summary,
                           std::nullopt};
    };
    EXPECT_TRUE(sourceLog(mailbox, {}, now).empty());

    mailbox.lastSyncSummary = "2 folders · 5 documents kept";
    mailbox.lastSyncAt = now - 1h;
    // The last sync is present twice, on the record and as event e2 with the same summary and
    // time. Three candidates must therefore give two lines, with the older event second.
    const auto lines = sourceLog(mailbox,
                                 {event("e2", now - 1h, "2 folders · 5 documents kept"),
                                  event("e1", now - 2h, "Added the mailbox ana · Gmail")},
                                 now);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.toStdString(), "2 folders · 5 documents kept");
    EXPECT_EQ(lines[0].at, now - 1h);
    EXPECT_EQ(lines[1].id, "e1");

    mailbox.lastSyncAt.reset();
    // A summary without a sync time is dated with the moment passed in.
    EXPECT_EQ(sourceLog(mailbox, {}, now).front().at, now);
    // Eight characters are two digits each for hours, minutes and seconds plus two colons.
    EXPECT_EQ(sourceLogTime(now, "UTC").size(), 8);
    // The same hours, minutes and seconds in the interface's digits.
    const QString western = sourceLogTime(now, "UTC");
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    const QString arabic = sourceLogTime(now, "UTC");
    Interface::setLocale([] { return std::string("en"); });
    ASSERT_EQ(arabic.size(), 8);
    for (qsizetype at = 0; at < 8; ++at) {
        // digitValue() gives a digit's number in any script and -1 for other characters, so
        // separators match too. The next check makes sure the digits really changed script, since
        // equal values alone would also hold for two Western texts.
        EXPECT_EQ(arabic.at(at).digitValue(), western.at(at).digitValue()) << at;
        EXPECT_TRUE(western.at(at) == QLatin1Char(':') || arabic.at(at).unicode() >= 0x0660)
            << arabic.toStdString();
    }
}

TEST_F(SourcesTextsTest, StoredSyncLinesAreShownInTheInterfaceLanguage) {
    Interface::setLocale([] { return std::string("fr_FR"); });
    // Lines are stored in English and translated when shown. The counts carry over, a leading name
    // such as "Scans: inbox" stays as it is, and "Checked many files." has no number to carry
    // over, so it comes back unchanged.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Checked 2 files: 1 not a document, 1 couldn't be read. Nothing in the folder was "
         "changed.",
         "2 fichiers examinés\u00A0: 1 n’est pas un document, 1 illisible. Rien n’a été modifié "
         "dans "
         "le dossier."},
        // A folder's event names the folder first; the name may hold ": ".
        {"Scans: inbox: Checked 1 file: 1 new document. Nothing in the folder was changed.",
         "Scans: inbox\u00A0: 1 fichier examiné\u00A0: 1 nouveau document. Rien n’a été modifié "
         "dans le "
         "dossier."},
        {"Work \u00B7 4 s \u00B7 12 messages looked at \u00B7 2 attachments fetched \u00B7 2 "
         "documents kept. Nothing in the mailbox was changed.",
         "Work \u00B7 4\u00A0s \u00B7 12 messages parcourus \u00B7 2 pièces jointes récupérées "
         "\u00B7 2 documents conservés. Rien n’a été modifié dans la boîte mail."},
        // Anything else, older lines included, is shown as it was stored.
        {"Added the mailbox ana \u00B7 Gmail", "Added the mailbox ana \u00B7 Gmail"},
        {"Scans: Checked many files.", "Scans: Checked many files."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownSyncLine(c.stored).toStdString(), c.shown) << c.stored;
    }
    SourceRecord folder = folderRecord();
    // With no events, the log holds just the record's summary, which must go through the same
    // translation.
    folder.lastSyncSummary = cases[0].stored;
    EXPECT_EQ(sourceLog(folder, {}, now).front().text.toStdString(), cases[0].shown);
}

TEST(FlowLayoutPlacement, WrapsWhenTheNextItemAndItsGapNoLongerFit) {
    const std::vector<QSizeF> three(3, QSizeF(50, 20));
    struct Case {
        const char* name;
        std::vector<QSizeF> sizes;
        std::optional<qreal> width;
        std::vector<QPointF> origins;
        QSizeF size;
    };
    // The gap is 6 between items and 4 between lines. Two boxes need 50 + 6 + 50 = 106, so width
    // 106 holds both and 105 holds one; the next line starts at 20 + 4 = 24. The reported width
    // never exceeds the one given, hence 100 for an item of 200. In the last case the item of
    // height 30 pushes the next line to 34.
    const Case cases[] = {
        {"nothing", {}, 100, {}, QSizeF(0, 0)},
        {"unbounded", three, std::nullopt, {{0, 0}, {56, 0}, {112, 0}}, QSizeF(162, 20)},
        {"exactly full", three, 106, {{0, 0}, {56, 0}, {0, 24}}, QSizeF(106, 44)},
        {"one short", three, 105, {{0, 0}, {0, 24}, {0, 48}}, QSizeF(50, 68)},
        {"no width", three, 0, {{0, 0}, {0, 24}, {0, 48}}, QSizeF(0, 68)},
        {"too wide alone", {QSizeF(200, 20), QSizeF(10, 20)}, 100, {{0, 0}, {0, 24}},
         QSizeF(100, 44)},
        {"tallest sets the line",
         {QSizeF(40, 10), QSizeF(40, 30), QSizeF(40, 10)},
         90,
         {{0, 0}, {46, 0}, {0, 34}},
         QSizeF(86, 44)},
    };
    for (const Case& c : cases) {
        const FlowPlacement placement = placeFlow(c.sizes, c.width, 6, 4);
        EXPECT_EQ(placement.origins, c.origins) << c.name;
        EXPECT_EQ(placement.size, c.size) << c.name;
    }
}

// The item wraps in the width it is given, a width of 0 too (each child then
// has a line of its own); given none, it keeps one line.
TEST(FlowLayoutItem, WrapsInTheWidthItIsGivenEvenZero) {
    // Makes the protected layout step callable, so the test can run it without a window to
    // schedule it.
    struct Flow : FlowLayout {
        using FlowLayout::updatePolish;
    };
    // An item whose width was never set also reports 0, so the two runs differ only in whether
    // setWidth() was called.
    for (const std::optional<qreal> width : {std::optional<qreal>(0), std::optional<qreal>()}) {
        Flow flow;
        flow.setSpacing(6);
        flow.setLineSpacing(4);
        std::vector<std::unique_ptr<QQuickItem>> children;
        for (int i = 0; i < 3; ++i) {
            auto child = std::make_unique<QQuickItem>();
            child->setImplicitWidth(50);
            child->setImplicitHeight(20);
            child->setParentItem(&flow);
            children.push_back(std::move(child));
        }
        if (width) {
            flow.setWidth(*width);
        }
        flow.updatePolish();
        const std::vector<QPointF> expected =
            width ? std::vector<QPointF>{{0, 0}, {0, 24}, {0, 48}}
                  : std::vector<QPointF>{{0, 0}, {56, 0}, {112, 0}};
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->position(), expected[i]) << i;
        }
        // Three lines need 3 * 20 + 2 * 4 = 68. The implicit width stays 3 * 50 + 2 * 6 = 162 in
        // both runs: it is the one-line width, whatever width was given.
        EXPECT_EQ(flow.implicitHeight(), width ? 68 : 20);
        EXPECT_EQ(flow.implicitWidth(), 162);
        // The vector owns the children and the parent item only shows them, so they are detached
        // before both go out of scope.
        for (auto& child : children) {
            child->setParentItem(nullptr);
        }
    }
}

} // namespace sources_texts_test
} // namespace rz
