/*
 * Builds a temporary store on disk, opens it in an AppModel and drives verification and backup
 * through the model's store care. Building the struct does the setup, so a test can damage files
 * under the folder at once and call verify. Checks and backups finish later, so the helpers wait
 * for them before they return.
 */
#pragma once

#include "StoreCare/StoreCareFacet.h"
#include "app/model/AppModelFixture.h"
#include "records/DocumentIndex.h"

#include <QTest>
#include <filesystem>

// A real store with one document and its original, verified through the
// model, for the tests of what a store check finds and how it is mended.
namespace rz::store_check_books {

using namespace app_testing;
namespace fs = std::filesystem;
using Kind = StoreCheck::Problem::Kind;

// Saves `content` as the original of document `n`.
inline StoredOriginal giveOriginal(Store& store, int n, std::string_view content) {
    // The file is saved before the row is updated, because the path, hash and size written there
    // come from the saved original. The index is rewritten in the same write, after the update it
    // reads from.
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
    // Must stay declared above folder: members are initialised in order, and folder's initialiser
    // assigns to this string.
    std::string firstPath;
    fs::path folder = fixture.makeStore("Books", [this](Store& store, const EntityRecord& entity) {
        addDocument(store, entity, 1, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::manual);
        firstPath = giveOriginal(store, 1, "the March invoice").path;
    });
    AppModel model{fixture.services()};

    Books() { model.open(folder); }

    void waitForCheck() {
        // qWaitFor keeps handling events while it waits. After 20 seconds the expectation fails,
        // but the caller goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().verifyRunning(); }, 20000));
    }
    StoreCheck::Report verify() {
        // Clears the last report, so the one found after the wait can't be left over from an
        // earlier run.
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
        // A null column and a missing row both come back as an empty string.
        return model.store()->writer().read([n](Connection& db) {
            return db.fetchValue<std::string>(
                       "SELECT coalesce(review_reasons_json, '') FROM document WHERE id = ?",
                       {newID(n)})
                .value_or("");
        });
    }
};

} // namespace rz::store_check_books
