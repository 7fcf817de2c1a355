#include "model/KeyringWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace rz {
namespace {

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Runs `call` on a thread of its own while the main thread keeps drawing;
// gives back its result or throws its exception.
template <typename Call>
auto offMainThread(Call call) -> decltype(call()) {
    if (!onMainThread()) {
        return call();
    }
    using Result = decltype(call());
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    QEventLoop waiting;
    std::thread worker([&] {
        try {
            if constexpr (std::is_void_v<Result>) {
                call();
            } else {
                result.emplace(call());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: an answer that comes before the loop runs still ends it.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The windows keep drawing; no click or key reaches them, and no socket
    // is read, while an earlier action still waits for its key.
    waiting.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    if constexpr (!std::is_void_v<Result>) {
        return std::move(*result);
    }
}

} // namespace

KeyringWait::KeyringWait(std::shared_ptr<KEKStore> keys) : keys_(std::move(keys)) {}

std::optional<SymmetricKey> KeyringWait::load(std::string_view storeID) {
    const std::string id(storeID);
    return offMainThread([this, &id] { return keys_->load(id); });
}

void KeyringWait::save(const SymmetricKey& key, std::string_view storeID) {
    const std::string id(storeID);
    offMainThread([this, &key, &id] { keys_->save(key, id); });
}

void KeyringWait::remove(std::string_view storeID) noexcept {
    const std::string id(storeID);
    try {
        offMainThread([this, &id] { keys_->remove(id); });
    } catch (...) {
        // A thread that could not be started: removing reports nothing, and
        // the key is removed in place instead.
        keys_->remove(id);
    }
}

} // namespace rz
