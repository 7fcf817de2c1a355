#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace rz {

class Store;

// What a background job was started for: the store open then and its active
// business (none for work on the store as a whole). The job keeps the store
// alive while it works; back on the main thread, its result is shown only
// while both are still the open ones (`AppModel::stillOpen`), and dropped
// otherwise.
struct JobTicket {
    std::shared_ptr<Store> store;
    std::optional<std::string> businessID;
};

// The jobs writing into each store right now. While one is, the store's lock
// is kept (and a quit or a removal of the store waits), so that nothing else
// opens a store that is still being written. Counted from any thread.
class StoreWriters : public std::enable_shared_from_this<StoreWriters> {
public:
    // Counts one job writing into `store` until the returned hold is let go,
    // which the job does on its worker thread once its last write is done;
    // `ended` is then posted to the main thread.
    std::shared_ptr<void> hold(const Store& store, std::function<void()> ended);
    // Counts a store being opened on a worker, which writes into its folder
    // (its folders made, its database's first pages) before there is a store
    // to name: `waitForAll` waits for it too.
    std::shared_ptr<void> holdOpening();
    bool writing(const Store& store) const;
    // Blocks until no job writes into `store`, or into any store.
    void waitFor(const Store& store) const;
    void waitForAll() const;

private:
    void release(const Store* store, const std::function<void()>& ended);

    mutable std::mutex lock_;
    mutable std::condition_variable quiet_;
    std::map<const Store*, int> running_;
};

} // namespace rz
