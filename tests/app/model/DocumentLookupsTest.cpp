/*
 * Checks the functions that offer currencies, name a document's category and vendor, sort ledger
 * entries and find a related document. The naming and sorting tests build their records in memory
 * with entry and category, while the last test stores documents in Books and searches through its
 * connection. Sorted results pass through numbers, so an expected order reads as a plain list of
 * ledger numbers.
 */
#include "model/DocumentLookups.h"

#include "ReviewBooks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace rz {
namespace document_lookups_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

// The ledger number also goes into the id, so entries with different numbers are different
// documents. Leaving out the date or the category gives a document without one, which the fallback
// and sorting tests rely on.
DocumentRecord entry(const std::string& ledgerNo, std::optional<std::string_view> date,
                     std::optional<std::string> category = std::nullopt) {
    auto document =
        DocumentRecord::create("doc-" + ledgerNo, "business", DocumentRecord::Kind::receipt,
                               DocumentRecord::OriginKind::manual, now(), now());
    document.ledgerNo = ledgerNo;
    document.docDate = date ? std::optional(day(*date)) : std::nullopt;
    document.categoryId = std::move(category);
    return document;
}

CategoryRecord category(const std::string& id, const std::string& name,
                        CategoryRecord::Kind kind = CategoryRecord::Kind::expense) {
    return {id, "business", name, std::nullopt, kind, std::nullopt, 0, false};
}

// Keeps the order of the entries, which is what the sorting tests compare. Each entry must have a
// ledger number, since it is read without a check; entry always sets one.
std::vector<std::string> numbers(const std::vector<DocumentRecord>& entries) {
    std::vector<std::string> result;
    for (const auto& e : entries) {
        result.push_back(*e.ledgerNo);
    }
    return result;
}

TEST(DocumentLookups, OffersTheBusinessCurrencyFirstThenTheCommonOnesEachOnce) {
    const auto euro = currencyChoices(Currency::eur());
    // The business currency moves to the front and is not repeated further on. Dirhams lead only
    // when no currency is given; for a euro business they come fifth.
    EXPECT_EQ(std::vector<std::string>(euro.begin(), euro.begin() + 5),
              (std::vector<std::string>{"EUR", "USD", "GBP", "AED", "MAD"}));
    const auto none = currencyChoices(std::nullopt);
    EXPECT_EQ(std::vector<std::string>(none.begin(), none.begin() + 6),
              (std::vector<std::string>{"MAD", "USD", "EUR", "GBP", "AED", "SAR"}));
    // Twelve common codes fill places 0 to 11. AED would come before AFN by code but is already
    // among those twelve, so AFN opens the rest.
    EXPECT_EQ(none[12], "AFN"); // then every other one by code
    // A set drops repeats, so equal sizes mean that no code is offered twice.
    EXPECT_EQ(std::set<std::string>(euro.begin(), euro.end()).size(), euro.size());
    for (const auto& code : euro) {
        const auto currency = Currency::fromCode(code);
        ASSERT_TRUE(currency) << code;
        EXPECT_FALSE(currency->isRetired()) << code;
        EXPECT_FALSE(currency->isFund()) << code;
    }
    EXPECT_EQ(std::count(euro.begin(), euro.end(), "CLF"), 0); // a fund
}

TEST(DocumentLookups, NameTheCategoryAndVendorWithTheirFallbacks) {
    const std::vector<CategoryRecord> categories{
        category("c-1", "Hosting"), category("c-2", "Sales", CategoryRecord::Kind::income)};
    struct Case {
        std::optional<std::string> category;
        std::string name;
        bool income;
    };
    // "c-gone" is an id missing from the list. It reads like no category at all: the fallback
    // name, and not income.
    for (const auto& c : std::vector<Case>{{"c-1", "Hosting", false},
                                           {"c-2", "Sales", true},
                                           {"c-gone", "Uncategorised", false},
                                           {std::nullopt, "Uncategorised", false}}) {
        const auto document = entry("1", std::nullopt, c.category);
        EXPECT_EQ(categoryName(document, categories), c.name);
        EXPECT_EQ(isIncome(document, categories), c.income);
    }

    auto vendor =
        VendorRecord::create("v-1", "business", "Acme", std::nullopt, std::nullopt, std::nullopt);
    const std::map<std::string, VendorRecord> vendors{{"v-1", vendor}};
    // The document gains one source of a name at a time, so each step shows which one wins: a
    // vendor that is found, then the counterparty's name, then the fixed text.
    auto document = entry("1", std::nullopt);
    EXPECT_EQ(vendorName(document, vendors), "Unknown vendor");
    document.counterpartyName = "Client SARL";
    EXPECT_EQ(vendorName(document, vendors), "Client SARL");
    // A vendor id that leads nowhere must not hide the counterparty's name.
    document.vendorId = "v-gone";
    EXPECT_EQ(vendorName(document, vendors), "Client SARL");
    document.vendorId = "v-1";
    EXPECT_EQ(vendorName(document, vendors), "Acme");
}

TEST(DocumentLookups, SortAPeriodsEntriesByDateOrCategoryThenByNumber) {
    const std::vector<CategoryRecord> categories{category("c-1", "Travel"),
                                                 category("c-2", "Hosting")};
    // Deliberately not in number order: sorting by number is expected to return the list as given,
    // 2026-003 first.
    const std::vector<DocumentRecord> ledger{
        entry("2026-003", "2026-10-05", "c-1"), entry("2026-001", "2026-10-09", "c-2"),
        entry("2026-004", std::nullopt), entry("2026-002", "2026-10-05", "c-2")};
    EXPECT_EQ(numbers(sortedEntries(ledger, EntryOrder::number, categories)), numbers(ledger));
    // The undated entry comes first. 2026-002 and 2026-003 share 5 October, so their numbers
    // decide, and 9 October comes last.
    EXPECT_EQ(numbers(sortedEntries(ledger, EntryOrder::date, categories)),
              (std::vector<std::string>{"2026-004", "2026-002", "2026-003", "2026-001"}));
    // Hosting holds 001 and 002, Travel holds 003, and the entry without a category comes last.
    EXPECT_EQ(numbers(sortedEntries(ledger, EntryOrder::category, categories)),
              (std::vector<std::string>{"2026-001", "2026-002", "2026-003", "2026-004"}));
}

TEST(DocumentLookups, CategoryNamesCompareByScalarsAfterCanonicalComposition) {
    // "Écoles" typed with a combining accent is the same name as the composed
    // one: both sort after every unaccented letter, upper case before lower.
    const std::vector<CategoryRecord> categories{category("c-1", "E\u0301coles"),
                                                 category("c-2", "apple"),
                                                 category("c-3", "Zebra")};
    const std::vector<DocumentRecord> ledger{entry("2026-001", "2026-10-01", "c-1"),
                                             entry("2026-002", "2026-10-01", "c-2"),
                                             entry("2026-003", "2026-10-01", "c-3")};
    // Composed, the accented letter is U+00C9, after "Z" (U+005A) and "a" (U+0061). Compared
    // uncomposed, the name would start with a plain "E" and come before Zebra.
    EXPECT_EQ(numbers(sortedEntries(ledger, EntryOrder::category, categories)),
              (std::vector<std::string>{"2026-003", "2026-002", "2026-001"}));
}

TEST(DocumentLookups, FindTheVendorsLatestNumberedDocument) {
    Books books;
    const auto vendor = edit_books::vendor(books, "Acme");
    auto add = [&](std::optional<std::string_view> date, bool numbered) {
        const auto id = books.add([&](DocumentRecord& d) {
            d.vendorId = vendor;
            d.docDate = date ? std::optional(day(*date)) : std::nullopt;
        });
        if (numbered) {
            // The number is written straight into the table after the document is added. Building
            // it from the id keeps it unique.
            books.sql("UPDATE document SET ledger_no = ? WHERE id = ?", {"N-" + id, id});
        }
        return id;
    };
    const auto undated = add(std::nullopt, true);
    const auto older = add("2026-09-01", true);
    const auto newest = add("2026-10-20", true);
    const auto unnumbered = add("2026-11-01", false);
    auto related = [&](const std::string& id) {
        const auto document = books.document(id);
        return books.read([&](Connection& connection) {
            const auto found = relatedDocument(document, connection);
            return found ? found->id : std::string("none");
        });
    };
    // The unnumbered document has the latest date, yet it is never the answer below, because a
    // match needs a ledger number.
    EXPECT_EQ(related(unnumbered), newest);
    // A document is not related to itself, so the newest one gets the next older.
    EXPECT_EQ(related(newest), older);
    EXPECT_EQ(related(undated), newest);
    // Without a vendor there is nothing to match on.
    EXPECT_EQ(related(books.add([](DocumentRecord&) {})), "none");
}

} // namespace document_lookups_test
} // namespace rz
