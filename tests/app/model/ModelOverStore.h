#pragma once

#include "Documents/DocumentsFacet.h"
#include "FakeDelayedCalls.h"
#include "ledger/LedgerBooks.h"
#include "model/AppModel.h"
#include "sample/StonebayOctober.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <QSignalSpy>
#include <filesystem>
#include <memory>

// The application model over a store of its own, driven without a window:
// the sample business in a temporary folder, or the ledger tests' books in
// memory. Searches wait on timers the test moves.
namespace rz::model_over_store {

inline AppServices testServices() {
    AppServices services;
    services.clock = std::make_shared<FixedClock>(ledger_books::now());
    services.preferences = std::make_shared<MemoryPreferences>();
    services.routines = std::make_shared<StoreRoutines>();
    return services;
}

class ModelOverStore {
public:
    // The sample business.
    ModelOverStore()
        : store_(StonebayOctober::openSampleStore(
              folder_.path() / "Sample store", testing::testingKeyring(), store_test::computer(),
              ledger_books::now(),
              std::filesystem::path(RZ_SOURCE_DIR) / "data/sample/october-2026")) {
        start();
    }
    // A store of the test's own, its business chosen.
    ModelOverStore(std::shared_ptr<Store> store, const std::string& business)
        : store_(std::move(store)) {
        store_->setActiveEntity(business);
        start();
    }

    AppModel model{testServices()};
    std::shared_ptr<fake_delays::FakeDelayedCalls> delays =
        std::make_shared<fake_delays::FakeDelayedCalls>();

    Store& store() { return *store_; }

    template <class T>
    std::optional<T> value(std::string_view sql, const Arguments& arguments = {}) {
        return store_->writer().read(
            [&](Connection& connection) { return connection.fetchValue<T>(sql, arguments); });
    }
    void sql(std::string_view statement, const Arguments& arguments = {}) {
        store_->writer().write(
            [&](Connection& connection) { connection.execute(statement, arguments); });
    }
    std::vector<std::string> ids(const AppModel::ReviewItems& items) const {
        std::vector<std::string> result;
        for (const auto& item : items) {
            result.push_back(item.id());
        }
        return result;
    }

private:
    void start() {
        model.documents().searchTask.setDelays(delays);
        model.setStore(store_);
        model.reload();
    }

    testing::TemporaryFolder folder_;
    std::shared_ptr<Store> store_;
};

} // namespace rz::model_over_store
