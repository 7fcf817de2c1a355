#include "EditBooks.h"
#include "ledger/ReadValues.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace read_values_test {

using edit_books::extractedField;
using edit_books::history;
using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

Currency code(std::string_view text) {
    return *Currency::fromCode(text);
}

// The reasons' codes with their fields, "CODE:field".
std::vector<std::string> reasonsOf(const DocumentRecord& document) {
    std::vector<std::string> codes;
    for (const auto& reason : nlohmann::json::parse(document.reviewReasonsJson)) {
        codes.push_back(reason.value("code", "") + ":" + reason.value("field", ""));
    }
    return codes;
}

// A document as the record stage leaves a paper it could not hold the amounts
// of: no amounts on the row, what was read in its field rows.
std::string readButNotHeld(Books& books, DocumentRecord::Kind kind,
                           std::optional<std::string> currency, std::string reasons) {
    const auto id = books.add(
        [&](DocumentRecord& d) {
            d.docDate = day("2026-10-03");
            d.reviewReasonsJson = std::move(reasons);
        },
        kind);
    extractedField(books, id, "net", "25.83");
    extractedField(books, id, "vat", "5.17");
    extractedField(books, id, "total", "31.00");
    if (currency) {
        extractedField(books, id, "currency", *currency);
    }
    return id;
}

TEST(ReadValues, amounts_read_without_a_currency_are_held_once_the_reviewer_names_it) {
    const struct {
        std::string currency;
        std::int64_t net, vat, total;
        std::vector<std::string> reasons;
    } cases[] = {
        {"EUR", 2583, 517, 3100, {"LOW_CONFIDENCE:total"}},
        {"USD", 2583, 517, 3100, {"LOW_CONFIDENCE:total"}},
        // Read with more decimals than the currency has: rounded, and said so.
        {"JPY",
         26,
         5,
         31,
         {"LOW_CONFIDENCE:total", "AMOUNT_DECIMALS_MISMATCH:net", "AMOUNT_DECIMALS_MISMATCH:vat",
          "AMOUNT_DECIMALS_MISMATCH:total"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        Books books;
        const auto id = readButNotHeld(
            books, DocumentRecord::Kind::receipt, std::nullopt,
            R"([{"code":"CURRENCY_UNKNOWN","field":"currency","text":"a"},)"
            R"({"code":"LOW_CONFIDENCE","field":"total","text":"b"}])");
        Edits(books.store()).setCurrency(id, code(c.currency), now(5));
        const auto document = books.document(id);
        EXPECT_EQ(document.currency, code(c.currency));
        EXPECT_EQ(document.netMinor, c.net);
        EXPECT_EQ(document.vatMinor, c.vat);
        EXPECT_EQ(document.totalMinor, c.total);
        // What still needs a look stays; the currency question is answered.
        EXPECT_EQ(reasonsOf(document), c.reasons);
        // The read rows keep their confidence and now carry the minor units.
        const auto total = history(books, id, "total");
        ASSERT_EQ(total.size(), 1u);
        EXPECT_EQ(total[0].valueMinor, c.total);
        EXPECT_DOUBLE_EQ(total[0].confidence, 0.8);
    }
}

TEST(ReadValues, a_paper_of_unknown_kind_takes_its_amounts_and_field_reasons_with_its_kind) {
    Books books;
    const auto id = readButNotHeld(
        books, DocumentRecord::Kind::unknown, "EUR",
        R"([{"code":"KIND_UNSURE","text":"scan.pdf doesn't look like an invoice"}])");
    Edits(books.store()).setKind(id, DocumentRecord::Kind::receipt, now(5));
    const auto document = books.document(id);
    EXPECT_EQ(document.currency, Currency::eur());
    EXPECT_EQ(document.netMinor, 2583);
    EXPECT_EQ(document.vatMinor, 517);
    EXPECT_EQ(document.totalMinor, 3100);
    // The reader's doubts come back with the kind; the vendor is still missing.
    EXPECT_EQ(reasonsOf(document), (std::vector<std::string>{"VENDOR_UNKNOWN:vendor",
                                                             "LOW_CONFIDENCE:currency",
                                                             "LOW_CONFIDENCE:total"}));

    // Without a currency read, the kind alone holds nothing and asks for one.
    const auto other = readButNotHeld(books, DocumentRecord::Kind::unknown, std::nullopt, "[]");
    Edits(books.store()).setKind(other, DocumentRecord::Kind::invoice, now(6));
    const auto unsure = books.document(other);
    EXPECT_EQ(unsure.totalMinor, std::nullopt);
    EXPECT_EQ(unsure.currency, std::nullopt);
    EXPECT_EQ(reasonsOf(unsure),
              (std::vector<std::string>{"VENDOR_UNKNOWN:vendor", "CURRENCY_UNKNOWN:currency",
                                        "MISSING_FIELD:doc_number"}));
    Edits(books.store()).setCurrency(other, Currency::eur(), now(7));
    EXPECT_EQ(books.document(other).totalMinor, 3100);

    // Its currency named first, a paper still of no kind holds its amounts
    // at once: the list and the detail show them; the ledger waits for the kind.
    const auto kindless = readButNotHeld(books, DocumentRecord::Kind::unknown, std::nullopt, "[]");
    Edits(books.store()).setCurrency(kindless, code("USD"), now(8));
    const auto held = books.document(kindless);
    EXPECT_EQ(held.kind, DocumentRecord::Kind::unknown);
    EXPECT_EQ(held.currency, Currency::usd());
    EXPECT_EQ(held.totalMinor, 3100);
}

TEST(ReadValues, held_or_typed_amounts_are_never_replaced_by_read_ones) {
    Books books;
    // Amounts on the row stay as they are, whatever the field rows say.
    const auto held = books.add([](DocumentRecord& d) {
        d.currency = Currency::eur();
        d.totalMinor = 4200;
    });
    extractedField(books, held, "total", "31.00");
    books.write([&](Connection& connection) {
        auto document = *Record::fetchOne<DocumentRecord>(connection, {held});
        EXPECT_FALSE(ReadValues::fillAmounts(document, connection));
        EXPECT_EQ(document.totalMinor, 4200);
    });
    // A payout books what the provider kept, never a read total.
    const auto payout = readButNotHeld(books, DocumentRecord::Kind::payout, "EUR", "[]");
    books.write([&](Connection& connection) {
        auto document = *Record::fetchOne<DocumentRecord>(connection, {payout});
        EXPECT_FALSE(ReadValues::fillAmounts(document, connection));
        EXPECT_EQ(document.totalMinor, std::nullopt);
    });
}

} // namespace read_values_test
} // namespace rz
