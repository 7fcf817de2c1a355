#include "model/JobTicket.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace rz {

std::shared_ptr<void> StoreWriters::hold(const Store& store, std::function<void()> ended) {
    {
        const std::lock_guard guard(lock_);
        ++running_[&store];
    }
    // The hold keeps the counter alive: the job may end after the model.
    return std::shared_ptr<void>(
        nullptr, [writers = shared_from_this(), store = &store, ended = std::move(ended)](void*) {
            writers->release(store, ended);
        });
}

std::shared_ptr<void> StoreWriters::holdOpening() {
    {
        const std::lock_guard guard(lock_);
        ++running_[nullptr];
    }
    return std::shared_ptr<void>(
        nullptr, [writers = shared_from_this()](void*) { writers->release(nullptr, {}); });
}

void StoreWriters::release(const Store* store, const std::function<void()>& ended) {
    {
        const std::lock_guard guard(lock_);
        if (const auto found = running_.find(store);
            found != running_.end() && --found->second == 0)
            running_.erase(found);
    }
    quiet_.notify_all();
    if (ended && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), ended, Qt::QueuedConnection);
}

bool StoreWriters::writing(const Store& store) const {
    const std::lock_guard guard(lock_);
    return running_.contains(&store);
}

void StoreWriters::waitFor(const Store& store) const {
    std::unique_lock guard(lock_);
    quiet_.wait(guard, [&] { return !running_.contains(&store); });
}

void StoreWriters::waitForAll() const {
    std::unique_lock guard(lock_);
    quiet_.wait(guard, [&] { return running_.empty(); });
}

} // namespace rz
