/*
 * Checks the functions that decide what the title bar holds. titleBarLayout turns skin, section,
 * role and whether a period can be closed into ordered leading and trailing pieces, plus a flag
 * for grouping the trailing ones. The other functions give titles, button states and menu options.
 * They are called directly with plain values, so no model or window is built, and results are
 * turned into standard strings before they are compared.
 */
#include "Shell/TitleBarControls.h"
#include "model/AppModel.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace title_bar_layout_test {

// One row of the table. A section without a value stands for no section chosen, and both lists are
// compared in order, so swapping two pieces fails the case.
struct LayoutCase {
    const char* name;
    std::optional<Section> section;
    Skin skin;
    bool accountant;
    bool closeShown;
    std::vector<std::string> leading;
    std::vector<std::string> trailing;
};

// Uses the element's own name, so the expected lists can be written as plain words and a mismatch
// prints readably.
std::vector<std::string> names(const std::vector<TitleBarElement>& elements) {
    std::vector<std::string> list;
    for (const TitleBarElement element : elements) {
        list.push_back(titleBarElementName(element).toStdString());
    }
    return list;
}

// Standard strings print as text in a failed comparison, which QString doesn't do in GoogleTest by
// itself.
std::vector<std::string> texts(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& text : list) {
        out.push_back(text.toStdString());
    }
    return out;
}

const Skin glass = Skin::glass;
const Skin paper = Skin::paper;
const char* const add = "addDocument";
const char* const handOver = "handOver";
const char* const back = "back";

TEST(TitleBarLayout, ShowsEachSectionsPiecesInEachSkin) {
    // Neighbouring rows mostly differ in one input, to show what that input does. On the ledger,
    // closeShown puts "closePeriod" before the hand-over button, and paper replaces the sort
    // control with "back". An accountant loses all the pieces of the sources section except the
    // paper skin's "back", yet keeps those of the review section.
    const std::vector<LayoutCase> cases = {
        {"no section reads as review",
         std::nullopt,
         glass,
         false,
         false,
         {"search"},
         {add, handOver}},
        {"review glass", Section::review, glass, false, false, {"search"}, {add, handOver}},
        {"review paper", Section::review, paper, false, false, {"search"}, {add, handOver}},
        {"library paper", Section::library, paper, false, false, {"search"}, {add, handOver}},
        {"review as accountant", Section::review, glass, true, false, {"search"}, {add, handOver}},
        {"ledger glass closable",
         Section::ledger,
         glass,
         false,
         true,
         {"sortControl"},
         {"closePeriod", handOver}},
        {"ledger glass nothing to close",
         Section::ledger,
         glass,
         false,
         false,
         {"sortControl"},
         {handOver}},
        {"ledger paper has back, no sort",
         Section::ledger,
         paper,
         false,
         true,
         {back},
         {"closePeriod", handOver}},
        {"statistics glass",
         Section::statistics,
         glass,
         false,
         false,
         {},
         {"spanControl", handOver}},
        {"statistics paper", Section::statistics, paper, false, false, {back}, {handOver}},
        {"hand-over glass", Section::handOver, glass, false, false, {"handOverSpan"}, {"sentLine"}},
        {"hand-over paper", Section::handOver, paper, false, false, {back}, {"sentLine"}},
        {"sources glass",
         Section::sources,
         glass,
         false,
         false,
         {},
         {"sync", "addSource", handOver}},
        {"sources paper: no hand-over",
         Section::sources,
         paper,
         false,
         false,
         {back},
         {"sync", "addSource"}},
        {"sources as accountant: empty", Section::sources, glass, true, false, {}, {}},
        {"sources paper as accountant", Section::sources, paper, true, false, {back}, {}},
        {"invoices glass", Section::invoices, glass, false, false, {}, {add, "recordInvoice"}},
        {"payouts paper", Section::payouts, paper, false, false, {back}, {add, "recordInvoice"}},
        {"sign glass: caption only", Section::sign, glass, false, false, {}, {"signingCaption"}},
        {"sign paper", Section::sign, paper, false, false, {"signingBack"}, {"signingCaption"}},
    };
    for (const LayoutCase& c : cases) {
        // The function takes the skin before the section, the reverse of the order in each row.
        const TitleBarLayout layout = titleBarLayout(c.skin, c.section, c.accountant, c.closeShown);
        EXPECT_EQ(names(layout.leading), c.leading) << c.name;
        EXPECT_EQ(names(layout.trailing), c.trailing) << c.name;
    }
}

TEST(TitleBarLayout, GroupsTheTrailingPiecesExceptOnStatistics) {
    // Statistics is the exception; the flag is checked apart because the name lists can't show
    // grouping.
    EXPECT_FALSE(titleBarLayout(glass, Section::statistics, false, false).trailingGrouped);
    EXPECT_TRUE(titleBarLayout(glass, Section::ledger, false, true).trailingGrouped);
    EXPECT_TRUE(titleBarLayout(paper, Section::review, false, false).trailingGrouped);
}

TEST(TitleBarLayout, NamesTheAddButtonAndTheMenuKindBySectionAndSkin) {
    EXPECT_EQ(addDocumentTitle(Section::payouts), QStringLiteral("Add statement"));
    EXPECT_EQ(addDocumentTitle(Section::invoices), QStringLiteral("Add document"));
    // No section falls back to the general title; of the sections tried, payouts alone has its
    // own.
    EXPECT_EQ(addDocumentTitle(std::nullopt), QStringLiteral("Add document"));
    EXPECT_EQ(addSourceKind(glass), QStringLiteral("secondary"));
    EXPECT_EQ(addSourceKind(paper), QStringLiteral("primary"));
    EXPECT_EQ(signingCaption(glass), QStringLiteral("Signing · the original stays as received"));
    // The paper skin shows the same caption in capitals, so the two texts have to change together.
    EXPECT_EQ(signingCaption(paper), QStringLiteral("SIGNING · THE ORIGINAL STAYS AS RECEIVED"));
}

TEST(TitleBarLayout, SyncButtonWaitsWhileAnyMailboxSyncs) {
    const AppModel::TextMap idle;
    // Maps a mailbox to its progress text. A single entry is enough to count as syncing.
    const AppModel::TextMap syncing{{QStringLiteral("m1"), QStringLiteral("12 of 40")}};
    EXPECT_EQ(syncButton(idle, true).title, QStringLiteral("Sync now"));
    EXPECT_TRUE(syncButton(idle, true).enabled);
    EXPECT_EQ(syncButton(syncing, true).title, QStringLiteral("Syncing…"));
    EXPECT_FALSE(syncButton(syncing, true).enabled);
    // Without a sync operation to call the button never acts.
    EXPECT_FALSE(syncButton(idle, false).enabled);
}

TEST(TitleBarLayout, OffersTheSortAndSpanOptionsInOrder) {
    QStringList labels;
    for (const QVariant& option : statisticsSpanOptions()) {
        labels.push_back(option.toMap().value(QStringLiteral("label")).toString());
    }
    EXPECT_EQ(texts(labels),
              (std::vector<std::string>{"Last 12 Months", "This Year", "Last Year", "All Time"}));
    // The list is used again for the sort labels and would otherwise still hold the four spans.
    labels.clear();
    QList<int> values;
    for (const QVariant& option : ledgerSortOptions()) {
        labels.push_back(option.toMap().value(QStringLiteral("label")).toString());
        // The value travels as the enumerator's integer. Labels and values are gathered in the
        // same loop, so equal positions belong together and "By Date" has to carry
        // LedgerSort::date.
        values.push_back(option.toMap().value(QStringLiteral("value")).toInt());
    }
    EXPECT_EQ(texts(labels), (std::vector<std::string>{"By Number", "By Date", "By Category"}));
    EXPECT_EQ(values,
              (QList<int>{static_cast<int>(LedgerSort::number), static_cast<int>(LedgerSort::date),
                          static_cast<int>(LedgerSort::category)}));
}

} // namespace title_bar_layout_test
} // namespace rz
