/*
 * Carries printed receipts through the pipeline into a store, then through a currency edit or an
 * approval, and checks the amounts held on the way. storedFrom prints and ingests a page and hands
 * back the id by which the test reads the document again. Amounts are in minor units, so 112,45 €
 * is 11245.
 */
#include "PipelineFixture.h"
#include "ledger/Edits.h"
#include "ledger/Ledger.h"

#include <gtest/gtest.h>

namespace rz {
namespace printed_figures_test {

using namespace pipeline_fixture;

// A till receipt that prints its amounts without any currency sign or word.
std::vector<PrintedLine> signlessReceipt() {
    return {
        {"KEDAI BUKU MAJU", "", 16}, {"Receipt 004512"},   {"Date 28/10/2026"},
        {"Notebook A5", "12.00"},    {"Pens x4", "19.00"}, {"TOTAL", "31.00"},
        {"Thank you, come again"},
    };
}

// The document the pipeline stored for one printed page; fails the test
// when none was.
std::optional<std::string> storedFrom(IntakeStore& books, const std::vector<PrintedLine>& lines,
                                      const std::string& fileName) {
    const auto outcome =
        Pipeline(*books.store).ingest(manualItem(printedPdf(lines), fileName), now());
    const auto* created = outcome.asCreated();
    // An EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. Callers therefore check the id before they use it.
    EXPECT_NE(created, nullptr) << fileName;
    return created ? std::optional(created->documentID) : std::nullopt;
}

TEST(PrintedFigures, a_signless_total_is_held_in_the_currency_the_reviewer_names) {
    IntakeStore books;
    const auto id = storedFrom(books, signlessReceipt(), "receipt.pdf");
    ASSERT_TRUE(id);
    const DocumentRecord stored = books.document(*id);
    ASSERT_EQ(stored.currency, std::nullopt) << "the receipt names no currency";
    EXPECT_EQ(stored.totalMinor, std::nullopt);
    // The total was read all the same, and kept where it was read.
    const auto read = books.store->writer().read([&](Connection& connection) {
        // Joins the text read with 1 or 0 for whether a box was kept, so 31 1 means the total 31
        // with its place on the page.
        return connection.fetchValue<std::string>(
            "SELECT value_text || ' ' || (bbox_json IS NOT NULL) FROM field WHERE document_id = ? "
            "AND name = 'total'",
            {*id});
    });
    EXPECT_EQ(read, "31 1");

    Edits(*books.store).setCurrency(*id, *Currency::fromCode("MYR"), now(60));
    const DocumentRecord named = books.document(*id);
    EXPECT_EQ(named.currency, Currency::fromCode("MYR"));
    // With the currency named, the 31 that was read becomes 3100.
    EXPECT_EQ(named.totalMinor, 3100);
}

// A receipt whose till rounds the amount paid to the nearest five cents.
std::vector<PrintedLine> roundedReceipt() {
    // 6 % of 106,10 is 6,366, printed as 6,37. The sum of 112,47 is rounded down by 0,02 to the
    // 112,45 paid.
    return {
        {"Boulangerie du Marché", "", 16},
        {"Ticket de caisse 8812 · Date : 28/10/2026"},
        {"Pain et viennoiseries", "106,10 €"},
        {"Total HT", "106,10 €"},
        {"TVA 6 %", "6,37 €"},
        {"Total TTC", "112,47 €"},
        {"Arrondi", "-0,02 €"},
        {"Net à payer", "112,45 €"},
    };
}

TEST(PrintedFigures, a_receipt_with_a_cash_rounding_is_stored_and_approved_as_printed) {
    IntakeStore books;
    const auto id = storedFrom(books, roundedReceipt(), "ticket.pdf");
    ASSERT_TRUE(id);
    const DocumentRecord stored = books.document(*id);
    EXPECT_EQ(stored.netMinor, 10610);
    EXPECT_EQ(stored.vatMinor, 637);
    // The total is the amount paid, not the 112,47 before rounding: 10610 + 637 - 2 = 11245.
    EXPECT_EQ(stored.totalMinor, 11245);
    EXPECT_EQ(stored.roundingMinor, -2);
    EXPECT_EQ(stored.reviewReasonsJson.find("TOTALS_DONT_ADD_UP"), std::string::npos);

    Ledger(*books.store)
        .approve(*id, DocumentRecord::ApprovedBy::user, std::nullopt, *LocalDate::make(2026, 11, 2),
                 now(60));
    const DocumentRecord approved = books.document(*id);
    EXPECT_EQ(approved.status, DocumentRecord::Status::approved);
    EXPECT_EQ(approved.totalBaseMinor, 11245);
}

} // namespace printed_figures_test
} // namespace rz
