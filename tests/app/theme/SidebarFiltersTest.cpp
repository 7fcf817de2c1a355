/*
 * Checks the sidebar's three groups of filters: document kinds, income and saved searches. Each
 * group has a function that builds its rows from the model and one that acts on a click, and the
 * model's section together with the documents' search and kind filter decides which row is marked.
 * Rows are values made at the time of the call, so the tests build them again after each change to
 * the model.
 */
#include "theme/SidebarFilters.h"

#include "../model/SampleModel.h"
#include "Documents/DocumentsFacet.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace sidebar_filters_test {

using sample_model::SampleModel;

TEST(SidebarFilterGroups, AreLiveEverywhereButSourcesSignAndTheLedgerAndIncomeOpensOnItsOwnScreens) {
    struct Case {
        // Empty stands for no section being open, in which case the filters work as they do on the
        // review screen.
        std::optional<Section> section;
        bool live;
        bool income;
    };
    const Case cases[] = {
        {std::nullopt, true, true},     {Section::review, true, true},
        {Section::ledger, false, false}, {Section::sources, false, false},
        {Section::sign, false, false},  {Section::invoices, true, true},
        {Section::payouts, true, true}, {Section::handOver, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sidebarFiltersLive(c.section), c.live);
        EXPECT_EQ(sidebarIncomeMayOpen(c.section), c.income);
    }
}

// Flattens each row to title, count and a star when selected, as in "Invoices 1,234 *", so one
// comparison covers all three.
std::vector<std::string> rowTexts(const std::vector<SidebarFilterRow>& rows) {
    std::vector<std::string> texts;
    for (const SidebarFilterRow& row : rows) {
        texts.push_back(row.title.toStdString() + " " + row.count.toStdString() +
                        (row.selected ? " *" : ""));
    }
    return texts;
}

TEST(SidebarFilterGroups, KindRowsCountTheLibraryAndMarkOnlyTheFilteredKind) {
    SampleModel sample;
    auto counts = sample.model.kindCounts();
    // A kind missing from the counts must still get its row, with a 0, instead of dropping out and
    // moving the rows after it.
    counts.erase(DocumentRecord::Kind::contract);
    counts[DocumentRecord::Kind::invoice] = 1234;
    sample.model.setKindCounts(counts);
    sample.model.setSection(Section::library);
    sample.model.documents().setLibraryKind(DocumentRecord::Kind::invoice);

    const auto rows = sidebarKindRows(sample.model);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rowTexts(rows)[0], "Invoices 1,234 *");
    EXPECT_EQ(rowTexts(rows)[2], "Contracts 0");
    EXPECT_EQ(rows[3].title.toStdString(), "Bank statements");

    // The kind filter itself is still set to invoices; the mark goes because the library is no
    // longer the section shown.
    sample.model.setSection(Section::review);
    EXPECT_FALSE(sidebarKindRows(sample.model)[0].selected);
}

TEST(SidebarFilterGroups, ChoosingAKindClearsTheSearchAndOpensTheLibraryOnIt) {
    SampleModel sample;
    sample.model.documents().setSearch(QStringLiteral("wolkenwerk"));
    // The kind travels as its raw name, and a search left standing would narrow the library that
    // is about to open.
    chooseSidebarKind(sample.model, QStringLiteral("receipt"));
    EXPECT_TRUE(sample.model.documents().search().isEmpty());
    EXPECT_EQ(sample.model.section(), Section::library);
    EXPECT_EQ(sample.model.documents().libraryKind(), DocumentRecord::Kind::receipt);
    // front() below needs at least one document. The first of the filtered list becomes the
    // selection, so the library opens with something shown.
    ASSERT_FALSE(sample.model.documents().library().empty());
    EXPECT_EQ(sample.model.selectedLibraryID().toStdString(),
              sample.model.documents().library().front().id());
}

TEST(SidebarFilterGroups, IncomeRowsClearTheSearchAndLeaveAnEqualSectionUntouched) {
    SampleModel sample;
    sample.model.setSection(Section::invoices);
    sample.model.documents().setSearch(QStringLiteral("acme"));
    // The sample's income comes from the one invoice it issued, and the row
    // counts it.
    EXPECT_EQ(rowTexts(sidebarIncomeRows(sample.model))[0], "Issued invoices 1 *");

    QSignalSpy sectionChanges(&sample.model, &AppModel::sectionChanged);
    // The section is invoices already, so no signal may be sent, but the search must be cleared
    // all the same.
    chooseSidebarIncome(sample.model, QStringLiteral("invoices"));
    EXPECT_EQ(sectionChanges.count(), 0);
    EXPECT_TRUE(sample.model.documents().search().isEmpty());

    chooseSidebarIncome(sample.model, QStringLiteral("payouts"));
    EXPECT_EQ(sample.model.section(), Section::payouts);
    EXPECT_TRUE(sidebarIncomeRows(sample.model)[1].selected);
}

TEST(SidebarFilterGroups, SavedSearchIsSelectedOnlyOnTheLibraryWithItsExactQueryAndCanBeDeleted) {
    SampleModel sample;
    // Written straight to the store, before the model is asked for its rows, so these two searches
    // are the whole group.
    Search(sample.store())
        .setSaved({{"s1", "Hosting", "vendor:wolkenwerk"}, {"s2", "Big", "total>1000"}},
                  StonebayOctober::now());
    sample.model.setSection(Section::library);

    chooseSidebarSearch(sample.model, QStringLiteral("vendor:wolkenwerk"));
    EXPECT_EQ(sample.model.documents().search().toStdString(), "vendor:wolkenwerk");
    auto rows = sidebarSearchRows(sample.model);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_EQ(rows[0].query.toStdString(), "vendor:wolkenwerk");
    EXPECT_TRUE(rows[1].count.isEmpty());

    // One letter more and the mark is gone: the whole query is compared, not its beginning.
    sample.model.documents().setSearch(QStringLiteral("vendor:wolkenwerkx"));
    EXPECT_FALSE(sidebarSearchRows(sample.model)[0].selected);
    sample.model.documents().setSearch(QStringLiteral("vendor:wolkenwerk"));
    // The query matches again here, so the section alone takes the mark away.
    sample.model.setSection(Section::review);
    EXPECT_FALSE(sidebarSearchRows(sample.model)[0].selected);

    sample.model.documents().deleteSaved(QStringLiteral("s1"));
    // The earlier rows are a copy and still hold s1, so they have to be read again.
    rows = sidebarSearchRows(sample.model);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key.toStdString(), "s2");
    // The last one gone, the group stays empty: the starting searches do not return.
    sample.model.documents().deleteSaved(QStringLiteral("s2"));
    EXPECT_TRUE(sidebarSearchRows(sample.model).empty());
}

} // namespace sidebar_filters_test
} // namespace rz
