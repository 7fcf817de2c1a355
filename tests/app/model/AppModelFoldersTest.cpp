#include "Intake/IntakeFacet.h"
#include "app/model/ModelOverStore.h"
#include "intake/PrintedInvoices.h"
#include "sources/FolderWatcher.h"
#include "sources/WatchedFolders.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace rz {
namespace app_model_folders_test {

namespace fs = std::filesystem;
using model_over_store::ModelOverStore;

// A printed invoice written a day before the model's clock says it is now,
// so that a scan does not take it for a file still being written.
void writeInvoice(const fs::path& path, const std::string& number) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        << pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number));
    fs::last_write_time(
        path, std::chrono::file_clock::from_sys(ledger_books::now() - std::chrono::hours(24)));
}

// What the model asked of its routines, in order.
class RecordingRoutines : public StoreRoutines {
public:
    std::vector<std::string> calls;
    void refreshIncome(AppModel&) override { calls.push_back("refreshIncome"); }
    void notifyPeriods(AppModel&) override { calls.push_back("notifyPeriods"); }
    void notifyOverdue(AppModel&) override { calls.push_back("notifyOverdue"); }
    void notifyStaleBackup(AppModel&) override { calls.push_back("notifyStaleBackup"); }
    void notifyNewForReview(AppModel&, Instant) override { calls.push_back("newForReview"); }
};

// The sample business's store under a model whose routines are recorded.
class FoldersModel : public ::testing::Test {
protected:
    FoldersModel() {
        AppServices services = model_over_store::testServices();
        services.routines = routines;
        model = std::make_unique<AppModel>(std::move(services));
        // The store stays the fixture's; the model only borrows it.
        model->setStore(std::shared_ptr<Store>(std::shared_ptr<Store>(), &books.store()));
        model->reload();
    }
    ~FoldersModel() override { model->intake().stopFolderWatchers(); }

    const SourceRecord* folderAt(const fs::path& folder) const {
        for (const SourceRecord& source : model->intake().allFolders()) {
            if (source.displayName == FolderSource::displayPath(folder, FolderSource::userHome())) {
                return &source;
            }
        }
        return nullptr;
    }
    bool waitForToast(int milliseconds = 60'000) {
        return QTest::qWaitFor([&] { return !model->toast().isEmpty() && model->busy().isEmpty(); },
                               milliseconds);
    }

    ModelOverStore books;
    std::shared_ptr<RecordingRoutines> routines = std::make_shared<RecordingRoutines>();
    std::unique_ptr<AppModel> model;
    testing::TemporaryFolder temporary;
};

// Watching a folder scans it at once and again whenever a file arrives;
// forgetting it keeps the documents it brought and says so in the history.
TEST_F(FoldersModel, a_watched_folder_is_scanned_now_and_on_change_and_forgotten_on_request) {
    const fs::path folder = temporary.path() / "Scanner";
    writeInvoice(folder / "first.pdf", "F-2026-0401");
    model->intake().watchFolder(folder);
    ASSERT_TRUE(model->errorMessage().isEmpty()) << model->errorMessage().toStdString();
    const SourceRecord* source = folderAt(folder);
    ASSERT_NE(source, nullptr);
    const std::string id = source->id;
    const std::string name = source->displayName;
    EXPECT_TRUE(model->intake().folderWatchers().contains(id));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(model->toast().toStdString(), name + ": 1 new document to review");
    EXPECT_NE(std::find(routines->calls.begin(), routines->calls.end(), "newForReview"),
              routines->calls.end());

    model->setToast({});
    writeInvoice(folder / "second.pdf", "F-2026-0402");
    ASSERT_TRUE(waitForToast()) << "the watcher did not scan the new file";
    EXPECT_EQ(model->toast().toStdString(), name + ": 1 new document to review");

    const SourceRecord forgotten = *folderAt(folder);
    model->intake().stopWatching(forgotten);
    EXPECT_EQ(folderAt(folder), nullptr);
    EXPECT_FALSE(model->intake().folderWatchers().contains(id));
    EXPECT_EQ(*books.value<std::int64_t>(
                  "SELECT count(*) FROM folder_file_state WHERE source_id = ?", {id}),
              0);
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count(*) FROM document WHERE origin_path LIKE ?",
                                         {(folder / "%").string()}),
              2);
    EXPECT_EQ(*books.value<std::string>(
                  "SELECT summary FROM event WHERE kind = 'source_removed' ORDER BY at DESC"),
              "Stopped watching " + name + ". Documents already added stay.");
}

TEST_F(FoldersModel, a_folder_that_is_not_there_is_refused_with_its_name) {
    model->intake().watchFolder(temporary.path() / "gone");
    EXPECT_EQ(model->errorMessage(), QStringLiteral("gone isn't a folder."));
    EXPECT_TRUE(model->intake().allFolders().empty());
}

// The hourly timer is made once and runs its steps in order; the sweep
// follows the interval in the settings and stops at 0.
TEST_F(FoldersModel, the_hourly_timer_is_made_once_and_the_sweep_follows_the_settings) {
    model->intake().overdueInterval = std::chrono::milliseconds(20);
    model->intake().scheduleSweep();
    QTimer* hourly = model->intake().overdueTimer();
    ASSERT_NE(hourly, nullptr);
    ASSERT_NE(model->intake().sweepTimer(), nullptr);
    EXPECT_EQ(model->intake().sweepTimer()->interval(), 15 * 60 * 1000);
    model->intake().scheduleSweep();
    model->intake().scheduleSweep();
    EXPECT_EQ(model->intake().overdueTimer(), hourly);

    ASSERT_TRUE(QTest::qWaitFor([&] { return routines->calls.size() >= 4; }, 20'000));
    const std::vector<std::string> hour(routines->calls.begin(), routines->calls.begin() + 4);
    EXPECT_EQ(hour, (std::vector<std::string>{"refreshIncome", "notifyPeriods", "notifyOverdue",
                                              "notifyStaleBackup"}));

    AppSettings settings = model->settings();
    settings.syncMinutes = 5;
    model->setSettings(settings);
    ASSERT_NE(model->intake().sweepTimer(), nullptr);
    EXPECT_EQ(model->intake().sweepTimer()->interval(), 5 * 60 * 1000);
    settings.syncMinutes = 0;
    model->setSettings(settings);
    EXPECT_EQ(model->intake().sweepTimer(), nullptr);
    EXPECT_EQ(model->intake().overdueTimer(), hourly);
}

// The accountant neither adds folders nor sweeps them.
TEST_F(FoldersModel, the_accountant_adds_and_sweeps_no_folder) {
    const fs::path folder = temporary.path() / "Inbox";
    writeInvoice(folder / "a.pdf", "F-2026-0501");
    model->intake().watchFolder(folder);
    ASSERT_TRUE(waitForToast());
    model->setToast({});
    // Only what the test asks for scans from here on.
    model->intake().stopFolderWatchers();

    model->setProfile(Profile::accountant("Claire"));
    int asked = 0;
    model->chooseFolder = [&asked](const QString&, const QString&, auto) { ++asked; };
    model->intake().chooseFolderToWatch();
    EXPECT_EQ(asked, 0);
    writeInvoice(folder / "b.pdf", "F-2026-0502");
    model->intake().syncAll();
    EXPECT_TRUE(model->busy().isEmpty());
    // Asked for directly, the scan still runs.
    model->intake().scan(*folderAt(folder));
    ASSERT_TRUE(waitForToast());
}

// The wait before rescanning a folder whose files were still downloading
// runs on the continuous clock, for the model's delay; a newer rescan stops
// the one still waiting, and only one scan follows.
class RecordingContinuousClock final : public ContinuousClock {
public:
    void wait(std::chrono::nanoseconds duration, std::stop_token stop) override {
        std::unique_lock lock(mutex_);
        waits_.push_back(duration);
        // The first wait holds until it is stopped; later ones end at once.
        if (waits_.size() == 1) {
            std::condition_variable_any ended;
            ended.wait(lock, stop, [] { return false; });
            stopped_ = stop.stop_requested();
        }
    }
    std::vector<std::chrono::nanoseconds> waits() {
        const std::lock_guard lock(mutex_);
        return waits_;
    }
    bool firstStopped() {
        const std::lock_guard lock(mutex_);
        return stopped_;
    }

private:
    std::mutex mutex_;
    std::vector<std::chrono::nanoseconds> waits_;
    bool stopped_ = false;
};

TEST_F(FoldersModel, a_rescan_waits_on_the_clock_that_counts_while_asleep) {
    const fs::path folder = temporary.path() / "Cloud";
    writeInvoice(folder / "a.pdf", "F-2026-0601");
    model->intake().watchFolder(folder);
    ASSERT_TRUE(waitForToast());
    model->setToast({});
    model->intake().stopFolderWatchers();
    writeInvoice(folder / "b.pdf", "F-2026-0602");

    auto clock = std::make_shared<RecordingContinuousClock>();
    model->intake().retryClock = clock;
    const SourceRecord source = *folderAt(folder);
    model->intake().scanAgainSoon(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->waits().size() == 1; }, 20'000));
    EXPECT_TRUE(model->intake().rescanPending(source.id));
    model->intake().scanAgainSoon(source);
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(model->toast().toStdString(), source.displayName + ": 1 new document to review");
    EXPECT_EQ(clock->waits(), (std::vector<std::chrono::nanoseconds>(2, std::chrono::seconds(30))));
    EXPECT_TRUE(clock->firstStopped());
    EXPECT_FALSE(model->intake().rescanPending(source.id));
}

} // namespace app_model_folders_test
} // namespace rz
