/*
 * Loses a backed-up original, lets a check find it missing, then has the sheet repair it and reads
 * the rows, the verdict and the problems again. The same sheet object is kept throughout, so it
 * must show the check's result first and the changed one after the repair.
 */
#include "StoreCare/VerifyStoreState.h"
#include "app/model/StoreCheckBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace verify_store_repairs_test {

using namespace app_testing;
using store_check_books::Books;
namespace fs = std::filesystem;

// The sheet names the document of a lost original, and once the repair
// brought it back its verdict and rows count it as verified.
TEST(VerifyStoreSheetRepairs, ARepairedOriginalCountsAsVerifiedAndRowsNameTheirDocument) {
    Books books;
    books.model.store()->writer().write([](Connection& db) {
        db.execute("UPDATE document SET counterparty_name = 'Atelier Nord', doc_number = "
                   "'F-2025-031', doc_date = '2025-03-04' WHERE id = ?",
                   {newID(1)});
    });
    // The backup comes before the removal and the check after it: the check then finds a file
    // missing that a backup still holds.
    books.backUp();
    fs::remove(books.folder / books.firstPath);
    books.verify();
    VerifyStoreState sheet;
    sheet.setModel(&books.model);
    const auto originals = [&sheet] { return sheet.rows()[2].toMap().value(QStringLiteral("value")).toString(); };
    EXPECT_EQ(originals(), QStringLiteral("0 OK · 1 missing"));
    EXPECT_TRUE(sheet.verdict().endsWith(QStringLiteral(", 1 problem"))) << sheet.verdict().toStdString();
    QString id;
    for (const QVariant& problem : sheet.problems()) {
        const auto row = problem.toMap();
        if (row.value(QStringLiteral("repair")).toBool()) {
            id = row.value(QStringLiteral("id")).toString();
            EXPECT_EQ(row.value(QStringLiteral("detail")).toString(),
                      QStringLiteral("Atelier Nord · F-2025-031 · 4\u00A0Mar\u00A02025"));
        }
    }
    // Stops here when no row offered a repair, since the detail check in the loop would then have
    // run on nothing.
    ASSERT_FALSE(id.isEmpty());

    sheet.repair(id);
    EXPECT_TRUE(fs::exists(books.folder / books.firstPath));
    EXPECT_EQ(originals(), QStringLiteral("1 OK"));
    // The comma matters: without it "10 problems" would pass as "0 problems".
    EXPECT_TRUE(sheet.verdict() == QStringLiteral("Everything checks out") ||
                sheet.verdict().endsWith(QStringLiteral(", 0 problems")))
        << sheet.verdict().toStdString();
    for (const QVariant& problem : sheet.problems())
        EXPECT_NE(problem.toMap().value(QStringLiteral("id")).toString(), id);
}

} // namespace verify_store_repairs_test
} // namespace rz
