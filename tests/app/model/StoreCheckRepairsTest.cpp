#include "StoreCare/StoreCareFacet.h"
#include "app/model/StoreCheckBooks.h"

#include <QTest>

// Verifying a real store, then dealing with what the check found: a damaged
// original mended from the backup copy, or marked missing where the backup
// has no good copy.
namespace rz {
namespace store_check_repairs_test {

using namespace app_testing;
using store_check_books::Books;
namespace fs = std::filesystem;
using Kind = StoreCheck::Problem::Kind;

TEST(StoreCheckRepairs, ALostOriginalComesBackFromTheBackupCopy) {
    Books books;
    books.backUp();
    ASSERT_TRUE(books.originalProblems(books.verify()).empty());

    fs::remove(books.folder / books.firstPath);
    const auto problems = books.originalProblems(books.verify());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Kind::missing);
    EXPECT_EQ(problems[0].documentID, newID(1));

    EXPECT_EQ(books.model.storeCare().repair(problems[0]), std::nullopt);
    EXPECT_TRUE(fs::exists(books.folder / books.firstPath));
    EXPECT_EQ(books.model.store()->sha256(books.firstPath),
              books.model.store()->writer().read([](Connection& db) {
                  return db.fetchValue<std::string>(
                             "SELECT original_sha256 FROM document WHERE id = ?", {newID(1)})
                      .value_or("");
              }));
    EXPECT_TRUE(books.originalProblems(books.verify()).empty());
}

TEST(StoreCheckRepairs, WithoutAGoodBackupCopyTheOriginalIsMarkedMissingOnce) {
    Books books;
    // Lost before any backup: the repair says why it cannot help.
    fs::remove(books.folder / books.firstPath);
    auto problems = books.originalProblems(books.verify());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(books.model.storeCare().repair(problems[0]),
              QStringLiteral("No backup copy is set up: Settings › Storage."));

    // A backup made afterwards has no copy of it either.
    books.backUp();
    problems = books.originalProblems(books.verify());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(books.model.storeCare().repair(problems[0]),
              QStringLiteral("The backup copy doesn't have a good copy of this file."));

    const qint64 revision = books.model.revision();
    EXPECT_EQ(books.model.storeCare().markOriginalMissing(problems[0]), std::nullopt);
    EXPECT_GT(books.model.revision(), revision); // the review queue shows the reason
    EXPECT_NE(books.reasons(1).find("ORIGINAL_MISSING"), std::string::npos);
    const std::string once = books.reasons(1);
    EXPECT_EQ(books.model.storeCare().markOriginalMissing(problems[0]), std::nullopt);
    EXPECT_EQ(books.reasons(1), once);

    // A problem without a document has nothing to mark.
    EXPECT_EQ(books.model.storeCare().markOriginalMissing(
                  {Kind::orphan, "originals/x.bin", std::nullopt, ""}),
              std::nullopt);
}

TEST(StoreCheckRepairs, MarkingWithoutAStoreSaysSo) {
    ModelFixture fixture;
    AppModel model{fixture.services()};
    EXPECT_EQ(
        model.storeCare().markOriginalMissing({Kind::missing, "originals/a.pdf", newID(1), ""}),
        QStringLiteral("No store is open."));
}

} // namespace store_check_repairs_test
} // namespace rz
