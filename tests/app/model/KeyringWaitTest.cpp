#include "model/KeyringWait.h"
#include "store/crypto/StoreKeyError.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace rz {
namespace keyring_wait_test {

using namespace std::chrono_literals;

// A keyring that answers only once the test lets it, as the Secret Service
// answers once the user has dealt with its prompt.
class PromptingKeys final : public KEKStore {
public:
    std::optional<SymmetricKey> load(std::string_view) override {
        wait();
        if (refuse) {
            throw StoreKeyError::keychain(5);
        }
        return key;
    }
    void save(const SymmetricKey&, std::string_view) override { wait(); }
    void remove(std::string_view) noexcept override { wait(); }

    void answer() {
        std::lock_guard lock(mutex_);
        answered_ = true;
        changed_.notify_all();
    }

    SymmetricKey key = SymmetricKey::generate();
    bool refuse = false;
    std::atomic<QThread*> calledOn = nullptr;
    // Whether the caller was left waiting for the answer in vain.
    std::atomic<bool> gaveUp = false;

private:
    void wait() {
        calledOn = QThread::currentThread();
        std::unique_lock lock(mutex_);
        gaveUp = !changed_.wait_for(lock, 5s, [this] { return answered_; });
        answered_ = false;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool answered_ = false;
};

// While the keyring waits for its prompt, the main thread goes on: its
// timers and posted events (and so the windows' drawing) run, and the caller
// gets the keyring's answer or error as if it had called it in place.
TEST(KeyringWait, the_main_thread_goes_on_while_the_keyring_waits_for_its_prompt) {
    auto keys = std::make_shared<PromptingKeys>();
    KeyringWait keyring(keys);
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        if (++ticks % 3 == 0) {
            // The user answers the prompt a moment later.
            keys->answer();
        }
    });
    ticking.start(10);

    const auto loaded = keyring.load("store");
    EXPECT_TRUE(loaded && *loaded == keys->key);
    EXPECT_FALSE(keys->gaveUp) << "the keyring was called on the waiting thread";
    EXPECT_NE(keys->calledOn.load(), QThread::currentThread());
    EXPECT_GE(ticks, 3);

    keys->refuse = true;
    try {
        keyring.load("store");
        ADD_FAILURE() << "the refusal was lost";
    } catch (const StoreKeyError& error) {
        EXPECT_EQ(error.status(), 5);
    }
    keyring.save(keys->key, "store");
    keyring.remove("store");
    EXPECT_FALSE(keys->gaveUp);
}

TEST(KeyringWait, a_call_from_another_thread_is_made_in_place) {
    auto keys = std::make_shared<PromptingKeys>();
    KeyringWait keyring(keys);
    keys->answer();
    QThread* caller = nullptr;
    std::optional<SymmetricKey> found;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        caller = QThread::currentThread();
        found = keyring.load("store");
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(10'000));
    EXPECT_TRUE(found);
    EXPECT_EQ(keys->calledOn.load(), caller);
}

} // namespace keyring_wait_test
} // namespace rz
