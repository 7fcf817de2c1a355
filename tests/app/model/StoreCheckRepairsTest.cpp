#include "StoreCare/StoreCareFacet.h"
#include "app/model/AppModelFixture.h"
#include "records/DocumentIndex.h"

#include <QTest>

// Verifying a real store, then dealing with what the check found: a damaged
// original mended from the backup copy, or marked missing where the backup
// has no good copy.
namespace rz {
namespace store_check_repairs_test {

using namespace app_testing;
namespace fs = std::filesystem;
using Kind = StoreCheck::Problem::Kind;

// Saves `content` as the original of document `n`.
StoredOriginal giveOriginal(Store& store, int n, std::string_view content) {
    const std::vector<std::uint8_t> bytes(content.begin(), content.end());
    const auto original = store.saveOriginal(bytes, "pdf", 2025, newID(n));
    store.writer().write([&](Connection& db) {
        db.execute("UPDATE document SET original_path = ?, original_sha256 = ?, "
                   "original_bytes = ? WHERE id = ?",
                   {original.path, original.sha256, original.bytes, newID(n)});
        DocumentIndex::writeFromRecord(db, newID(n), std::nullopt);
    });
    return original;
}

struct Books {
    ModelFixture fixture;
    std::string firstPath;
    fs::path folder = fixture.makeStore("Books", [this](Store& store, const EntityRecord& entity) {
        addDocument(store, entity, 1, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::manual);
        firstPath = giveOriginal(store, 1, "the March invoice").path;
    });
    AppModel model{fixture.services()};

    Books() { model.open(folder); }

    void waitForCheck() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().verifyRunning(); }, 20000));
    }
    StoreCheck::Report verify() {
        model.storeCare().setVerifyReport(std::nullopt);
        model.storeCare().verifyStore();
        waitForCheck();
        EXPECT_TRUE(model.storeCare().verifyReport().has_value());
        return model.storeCare().verifyReport().value_or(StoreCheck::Report{});
    }
    std::vector<StoreCheck::Problem> originalProblems(const StoreCheck::Report& report) {
        std::vector<StoreCheck::Problem> found;
        for (const auto& problem : report.problems)
            if (problem.kind != Kind::orphan)
                found.push_back(problem);
        return found;
    }
    void backUp() {
        auto settings = model.settings();
        settings.backupFolder = (fixture.home.path() / "Rizozazez Backup").string();
        fs::create_directories(settings.backupFolder);
        model.setSettings(settings);
        model.storeCare().backUpNow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
        ASSERT_FALSE(StoreCareFacet::backupFailed)
            << model.storeCare().backupMessage().toStdString();
    }
    std::string reasons(int n) {
        return model.store()->writer().read([n](Connection& db) {
            return db.fetchValue<std::string>(
                       "SELECT coalesce(review_reasons_json, '') FROM document WHERE id = ?",
                       {newID(n)})
                .value_or("");
        });
    }
};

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
