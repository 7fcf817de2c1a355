/*
 * Lets tests run an AppModel and check which store routines and mail watchers it called, in what
 * order, and whether the store lock was held at the time. The recording classes do no real work:
 * they append to one shared log, which outlives the model through shared pointers. ModelFixture
 * builds the services around that log and can prepare a store on disk beforehand. The free
 * functions at the end put rows with predictable IDs and times into such a store, typically from
 * the callback given to makeStore.
 */
#pragma once

#include "model/AppModel.h"
#include "records/DocumentRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Business.h"
#include "store/FastScrypt.h"
#include "store/StoreLock.h"
#include "store/StoreTestValues.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rz::app_testing {

// Store routines and mail watchers that write down what the model asked of
// them, and whether this process held the store lock at that moment.
struct Calls {
    // In call order, with repeats kept, so tests can check sequence as well as presence.
    std::vector<std::string> names;
    // While this is empty no lock is looked up and names are recorded bare; set it to the store's
    // folder to get the "+lock" suffix.
    std::filesystem::path lockFolder;

    // The lock is read afresh on each call, because the model may take or release it between two
    // routines. Ownership is decided by process ID: startWatching is logged as
    // "startWatching+lock" if this process holds the lock, and as "startWatching" if another
    // process or nobody does.
    void note(const std::string& name) {
        const auto holder = lockFolder.empty() ? std::nullopt : StoreLock::read(lockFolder);
        const bool ours = holder && holder->pid == StoreLock::Identity::current().pid;
        names.push_back(name + (ours ? "+lock" : ""));
    }
    // Matches the whole entry, suffix included: contains("stopTimers") is false when the log holds
    // "stopTimers+lock".
    bool contains(const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

class RecordingRoutines final : public StoreRoutines {
public:
    explicit RecordingRoutines(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    void resumeKeyRotation(AppModel&) override { calls_->note("resumeKeyRotation"); }
    void refreshIncome(AppModel&) override { calls_->note("refreshIncome"); }
    // Logged under the same name as the direct refresh, so the log can't tell them apart. The
    // continuation runs before this returns, which spares tests any waiting; it must not be empty,
    // since calling an empty std::function throws.
    void refreshIncomeInBackground(AppModel&, std::function<void()> then) override {
        calls_->note("refreshIncome");
        then();
    }
    void applyExportDefaults(AppModel&) override { calls_->note("applyExportDefaults"); }
    void startWatching(AppModel&) override { calls_->note("startWatching"); }
    void stopWatching(AppModel&) override { calls_->note("stopWatching"); }
    void startLockHeartbeat(AppModel&) override { calls_->note("startLockHeartbeat"); }
    void scheduleBackups(AppModel&) override { calls_->note("scheduleBackups"); }
    void scheduleRates(AppModel&) override { calls_->note("scheduleRates"); }
    void stopTimers(AppModel&) override { calls_->note("stopTimers"); }
    void notifyPeriods(AppModel&) override { calls_->note("notifyPeriods"); }
    void notifyOverdue(AppModel&) override { calls_->note("notifyOverdue"); }
    void notifyStaleBackup(AppModel&) override { calls_->note("notifyStaleBackup"); }
    void checkStoreDisk(AppModel&) override { calls_->note("checkStoreDisk"); }
    void updateMenuBar(AppModel&) override { calls_->note("updateMenuBar"); }
    void notifyCheckProblems(AppModel&, const StoreCheck::Report&) override {
        calls_->note("notifyCheckProblems");
    }

private:
    std::shared_ptr<Calls> calls_;
};

class RecordingMailWatchers final : public MailWatchers {
public:
    explicit RecordingMailWatchers(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    void start(AppModel&) override { calls_->note("startMail"); }
    void stop() override { calls_->note("stopMail"); }

private:
    std::shared_ptr<Calls> calls_;
};

inline Instant fixedNow() {
    return store_test::now();
}

// A model over fresh services in a temporary home: its own key store,
// preferences in memory, a fixed clock, and the recording routines.
struct ModelFixture {
    // Declared first, so it is destroyed last, after the other members.
    testing::TemporaryFolder home;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(fixedNow());
    StoreKeyring keyring{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};

    // Each call makes new recorders over the same log, clock, preferences and keyring, so two
    // models built from one fixture write to one log and share preferences.
    AppServices services() {
        AppServices made;
        made.clock = clock;
        made.preferences = preferences;
        made.keyring = keyring;
        made.computer = store_test::computer();
        made.folders = {home.path() / "Sample store", home.path() / "Bundles", {}};
        made.routines = std::make_shared<RecordingRoutines>(calls);
        made.mailWatchers = std::make_shared<RecordingMailWatchers>(calls);
        return made;
    }

    // A store with one business in `name` under the home folder, closed again.
    std::filesystem::path
    makeStore(const std::string& name,
              const std::function<void(Store&, const EntityRecord&)>& fill = {}) {
        const auto folder = home.path() / name;
        auto store = Business::create(folder,
                                      {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false,
                                       std::nullopt, 1, "en"},
                                      keyring, store_test::computer(), fixedNow())
                         .first;
        if (fill) {
            // The entity is looked up only when there is something to fill in; it is dereferenced
            // below, so the new store must have an active one.
            const auto entity =
                store->writer().read([&](Connection& db) { return store->activeEntity(db); });
            fill(*store, *entity);
        }
        return folder;
    }
};

// The number is zero-padded to 12 digits: 7 gives 0190a000-0000-7000-8000-000000000007, 36
// characters plus the terminator. The same number gives the same ID, so use distinct numbers
// within a table.
inline std::string newID(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0190a000-0000-7000-8000-%012d", n);
    return text;
}

// Both dates must be valid ISO dates, as the parsed results are dereferenced unchecked. The kind
// is month whatever span they cover.
inline void addPeriod(Store& store, const EntityRecord& entity, int n, const char* start,
                      const char* end, PeriodRecord::Status status) {
    store.writer().write([&](Connection& db) {
        Record::insert(db, PeriodRecord::create(newID(n), entity.id, PeriodRecord::Kind::month,
                                                *LocalDate::fromIso(start),
                                                *LocalDate::fromIso(end), status, 0, 0));
    });
}

inline std::string
addDocument(Store& store, const EntityRecord& entity, int n, DocumentRecord::Kind kind,
            DocumentRecord::OriginKind origin,
            DocumentRecord::Status status = DocumentRecord::Status::needsReview) {
    // The second time is n seconds after the fixed clock, so documents with different numbers get
    // distinct times in the order of those numbers: 3 comes one second after 2.
    auto document = DocumentRecord::create(newID(n), entity.id, kind, origin, fixedNow(),
                                           fixedNow() + std::chrono::seconds(n));
    document.status = status;
    store.writer().write([&](Connection& db) { Record::insert(db, document); });
    return document.id;
}

} // namespace rz::app_testing
