/*
 * Checks how LedgerSettings are resolved from rows of the setting table. Tests write JSON text
 * through Books or Store, then load the settings for one business and compare the choices. A row
 * of the business comes before a store-wide row, and the default fills in where neither exists or
 * the stored text is not a known choice. Each test makes its own store in memory, so rows don't
 * leak between them.
 */
#include "ledger/LedgerSettings.h"

#include "LedgerBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace ledger_settings_test {

using ledger_books::Books;
using Settings = LedgerSettings;

// Loads through the same store the rows were written to, so it sees what earlier write calls left
// there.
Settings loaded(Books& books, const std::string& entity) {
    return books.read([&](Connection& connection) { return Settings::load(entity, connection); });
}

TEST(LedgerSettings, a_business_without_rows_reads_the_defaults) {
    Books books;
    const Settings settings = loaded(books, books.entity);
    EXPECT_EQ(settings.periodKind, PeriodRecord::Kind::month);
    EXPECT_EQ(settings.ledgerDateBasis, Settings::DateBasis::documentDate);
    EXPECT_EQ(settings.rateDateBasis, Settings::DateBasis::documentDate);
    EXPECT_EQ(settings.lateDocuments, Settings::LateDocuments::ask);
    EXPECT_EQ(settings.incomeBasis, Settings::IncomeBasis::issueDate);
    // Comparing with a default-constructed value ties what load() returns without rows to the
    // initial values of the struct, including any compared field not named above.
    EXPECT_EQ(settings, Settings{});
}

TEST(LedgerSettings, stored_values_read_as_their_choices_and_anything_else_as_the_default) {
    const struct {
        std::string key;
        std::string stored;
        std::function<bool(const Settings&)> holds;
    } cases[] = {
        {"period_kind", "\"quarter\"",
         [](const Settings& s) { return s.periodKind == PeriodRecord::Kind::quarter; }},
        {"period_kind", "\"year\"",
         [](const Settings& s) { return s.periodKind == PeriodRecord::Kind::month; }},
        {"period_kind", "\"custom\"",
         [](const Settings& s) { return s.periodKind == PeriodRecord::Kind::month; }},
        {"ledger_date_basis", "\"payment_date\"",
         [](const Settings& s) { return s.ledgerDateBasis == Settings::DateBasis::paymentDate; }},
        {"rate_date_basis", "\"payment_date\"",
         [](const Settings& s) { return s.rateDateBasis == Settings::DateBasis::paymentDate; }},
        {"late_documents", "\"current_period\"",
         [](const Settings& s) {
             return s.lateDocuments == Settings::LateDocuments::currentPeriod;
         }},
        {"late_documents", "\"supplement\"",
         [](const Settings& s) { return s.lateDocuments == Settings::LateDocuments::supplement; }},
        // Not a JSON string, an unknown value, another type: the default.
        {"late_documents", "current_period",
         [](const Settings& s) { return s.lateDocuments == Settings::LateDocuments::ask; }},
        {"late_documents", "\"Supplement\"",
         [](const Settings& s) { return s.lateDocuments == Settings::LateDocuments::ask; }},
        {"income_basis", "1",
         [](const Settings& s) { return s.incomeBasis == Settings::IncomeBasis::issueDate; }},
        {"income_basis", "\"paid_date\"",
         [](const Settings& s) { return s.incomeBasis == Settings::IncomeBasis::paidDate; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.stored);
        // A new store for each case keeps an earlier row with the same key from deciding this one;
        // late_documents, for one, appears in four cases.
        Books books;
        books.setting(c.key, c.stored);
        EXPECT_TRUE(c.holds(loaded(books, books.entity)));
    }
}

TEST(LedgerSettings, a_business_row_wins_over_the_store_wide_row_which_wins_over_the_default) {
    Books books;
    const auto other = books.addBusiness("Studio Sud", Currency::mad(), 1);
    books.write([&](Connection& connection) {
        // Passing no business makes these rows store-wide. Books::setting can't do that: without a
        // business it falls back to its own.
        Store::setSetting("income_basis", "\"paid_date\"", std::nullopt, ledger_books::now(),
                          connection);
        Store::setSetting("period_kind", "\"quarter\"", std::nullopt, ledger_books::now(),
                          connection);
    });
    books.setting("period_kind", "\"month\"", other);
    // The first business has no row of its own and gets both store-wide values; the second has its
    // own month, which beats the store-wide quarter.
    EXPECT_EQ(loaded(books, books.entity).incomeBasis, Settings::IncomeBasis::paidDate);
    EXPECT_EQ(loaded(books, books.entity).periodKind, PeriodRecord::Kind::quarter);
    EXPECT_EQ(loaded(books, other).periodKind, PeriodRecord::Kind::month);
}

TEST(LedgerSettings, setting_the_income_basis_keeps_one_row_with_the_last_value) {
    Books books;
    Settings::setIncomeBasis(Settings::IncomeBasis::paidDate, books.entity, books.store(),
                             ledger_books::now());
    Settings::setIncomeBasis(Settings::IncomeBasis::issueDate, books.entity, books.store(),
                             ledger_books::now(60));
    // The count has no business filter, so it would also catch a second row stored under another
    // scope.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM setting WHERE key = 'income_basis'"),
              1);
    EXPECT_EQ(books.value<std::string>("SELECT value_json FROM setting WHERE key = 'income_basis' "
                                       "AND entity_id = ?",
                                       {books.entity}),
              "\"issue_date\"");
    // The table holds just this one row, so no filter is needed. The second call came at 09:15:00
    // plus 60 seconds, so the time moves along with the value.
    EXPECT_EQ(books.value<std::string>("SELECT updated_at FROM setting"), "2026-11-02T09:16:00Z");
    EXPECT_EQ(loaded(books, books.entity).incomeBasis, Settings::IncomeBasis::issueDate);
}

} // namespace ledger_settings_test
} // namespace rz
