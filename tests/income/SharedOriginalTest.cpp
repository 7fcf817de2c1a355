#include "income/IncomeBooks.h"
#include "store/StoreCheck.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace shared_original_test {

using income_books::Books;
using income_books::day;
using income_books::matchPayout;
using income_books::now;

// The parts of an invoice paid in parts and its set-aside whole document
// name one stored original; the store's check counts it for each of them and
// never takes it for a file nobody uses. Each part has the text of it.
TEST(SharedOriginal, parts_share_the_whole_documents_stored_original) {
    testing::TemporaryFolder folder;
    Books books(Currency::eur(), 1,
                Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now()));
    books.setting("income_basis", "\"paid_date\"");
    const std::string content = "%PDF-1.7 invoice F-7";
    const auto id = books.add([&](DocumentRecord& d) {
        d.docNumber = "F-7";
        d.docDate = day("2026-02-10");
        d.currency = Currency::eur();
        d.totalMinor = 100000;
        d.vatMinor = 20000;
        d.netMinor = 80000;
    });
    const auto stored = books.store().saveOriginal(
        std::vector<std::uint8_t>(content.begin(), content.end()), "pdf", 2026, id);
    books.sql("UPDATE document SET original_path = ?, original_sha256 = ?, original_bytes = ? "
              "WHERE id = ?",
              {stored.path, stored.sha256, stored.bytes, id});
    books.sql(
        "INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
        "is_primary, original_path) VALUES (?, 'attachment', '2026-02-10T08:00:00Z', ?, 1, ?)",
        {id, stored.sha256, stored.path});

    const std::string text = R"({"pages":[]})";
    books.store().writeFile(std::vector<std::uint8_t>(text.begin(), text.end()),
                            "derived/" + id + "/text.json");

    Income income(books.store());
    const auto invoice = income.markIssued(id, day("2026-11-02"), now());
    const auto payout = matchPayout(books, invoice.id, 40000);
    books.write([&](Connection& connection) {
        income.bookPart(invoice, 40000, day("2026-02-28"), payout, now(1), connection);
    });
    income.markPaid(invoice.id, day("2026-03-05"), now(2));

    const auto parts = income.parts(invoice.id);
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& part : parts) {
        EXPECT_EQ(part.originalPath, stored.path);
        EXPECT_EQ(books.store().readFile(*part.originalPath),
                  std::vector<std::uint8_t>(content.begin(), content.end()));
        // Its own copy of the text, which find in document reads.
        EXPECT_EQ(books.store().readFile("derived/" + part.id + "/text.json"),
                  std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    EXPECT_EQ(books.document(id).status, DocumentRecord::Status::rejected);

    const auto report = StoreCheck(books.store()).run(now(3));
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.originalsOK, 3);
}

} // namespace shared_original_test
} // namespace rz
