/*
 * Checks how Search reads and writes the list of saved searches kept in the `setting` table.
 * Without a readable list it offers the shipped searches, named in the interface language of the
 * moment; a written list replaces them, even when it is empty. Bad values are inserted with SQL,
 * since setSaved takes typed entries.
 */
#include "core/Localized.h"
#include "ledger/LedgerBooks.h"
#include "search/Search.h"

#include <gtest/gtest.h>

namespace saved_search_test {

using rz::Search;
using rz::ledger_books::Books;
using rz::ledger_books::now;

std::vector<std::string> names(const std::vector<Search::Saved>& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) {
        result.push_back(entry.name);
    }
    return result;
}

class SavedSearches : public ::testing::Test {
protected:
    // The locale is shared by the whole process, so a test that stops early must not leave French
    // to the next one.
    void TearDown() override {
        rz::Interface::setLocale([] { return std::string("en"); });
    }
    Books books;
};

TEST_F(SavedSearches, starting_searches_follow_the_interface_until_something_is_saved) {
    const Search search(books.store());
    // One Search object is asked under two locales, so names settled at construction would fail
    // here.
    rz::Interface::setLocale([] { return std::string("fr_FR"); });
    EXPECT_EQ(names(search.saved()),
              (std::vector<std::string>{"À vérifier", "Ce mois-ci", "Autoliquidation",
                                        "Factures avec TVA"}));
    rz::Interface::setLocale([] { return std::string("en"); });
    const auto english = search.saved();
    EXPECT_EQ(names(english), (std::vector<std::string>{"Needs review", "This month",
                                                        "Reverse charge", "Invoices with VAT"}));
    EXPECT_EQ(english[1].query, "date:\"this month\"");
    EXPECT_EQ(english[0].id, "needs-review");

    // A business's own value does not count; unreadable values are not repaired.
    books.setting("search.saved", "[]", books.entity);
    // Reading the business's `[]` would give 0 instead of the 4 shipped searches.
    EXPECT_EQ(search.saved().size(), 4u);
    for (const std::string bad : {"{}", "not json", "[{\"id\":\"a\",\"name\":\"b\"}]",
                                  "[{\"id\":\"a\",\"name\":\"b\",\"query\":3}]", "[1]"}) {
        // Clears the business's row and the previous round's, leaving the row inserted next as the
        // sole candidate.
        books.sql("DELETE FROM setting WHERE key = 'search.saved'");
        books.sql("INSERT INTO setting (entity_id, key, value_json, updated_at) VALUES (NULL, "
                  "'search.saved', ?, '2026-01-01T00:00:00Z')",
                  {bad});
        EXPECT_EQ(search.saved(), Search::shipped()) << bad;
        // Falling back must not write: the unreadable text is still stored afterwards.
        EXPECT_EQ(books.value<std::string>(
                      "SELECT value_json FROM setting WHERE key = 'search.saved' AND "
                      "entity_id IS NULL"),
                  bad);
    }
}

TEST_F(SavedSearches, saved_lists_read_back_in_order) {
    const Search search(books.store());
    // The ids run b, a, c and the last entry is blank, so sorting or dropping blanks would show.
    const std::vector<Search::Saved> three{
        {"b", "Fuel \"2026\"", "cat:fuel date:2026"}, {"a", "مقهى", "vendor:café"}, {"c", "", ""}};
    search.setSaved(three, now());
    EXPECT_EQ(search.saved(), three);
    // An empty list is stored as `[]`, which differs from having no row: the shipped searches stay
    // away.
    search.setSaved({}, now());
    EXPECT_TRUE(search.saved().empty());
    EXPECT_EQ(
        books.value<std::string>(
            "SELECT value_json FROM setting WHERE key = 'search.saved' AND entity_id IS NULL"),
        "[]");
}

} // namespace saved_search_test
