/*
 * Checks which mailboxes are watched while syncing may or may not run, and that stopping doesn't
 * wait for a silent server. MailboxWatchers gets a factory that builds a MailboxSource for a
 * store, and the source gets a connector that ends in a connection error, so no real server is
 * needed. The model receives the watchers through its services; opening a store starts them, and a
 * later start(model) judges the model's state afresh. The second test holds a connection open with
 * a promise and releases it from a guard thread.
 */
#include "model/MailboxWatchers.h"

#include "AppModelFixture.h"
#include "Intake/IntakeFacet.h"
#include "core/NetworkGate.h"
#include "intake/Pipeline.h"
#include "mail/IMAPError.h"
#include "mail/PasswordStore.h"
#include "model/AppModel.h"
#include "sources/OAuthTokens.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace rz::app_testing {
namespace mailbox_watchers_test {

SourceRecord mailbox(const EntityRecord& entity, int n, bool enabled) {
    auto source = SourceRecord::create(newID(n), entity.id, SourceRecord::Kind::imap,
                                       "ana" + std::to_string(n) + "@example.org", std::nullopt,
                                       std::nullopt, fixedNow());
    source.host = "127.0.0.1";
    source.port = 1;
    source.username = "ana" + std::to_string(n) + "@example.org";
    source.enabled = enabled;
    return source;
}

// Watches over mailboxes whose server never answers: each keeps trying
// until it is told to end.
struct Watching {
    std::shared_ptr<MemoryPasswords> passwords = std::make_shared<MemoryPasswords>();
    std::shared_ptr<OAuthTokens> tokens = std::make_shared<OAuthTokens>();
    std::shared_ptr<NetworkGate> gate = std::make_shared<NetworkGate>();
    // The factory captures this and reads the members above when it is called, so a Watching has
    // to stay where it was made for as long as its watchers may run.
    std::shared_ptr<MailboxWatchers> watchers = std::make_shared<MailboxWatchers>(
        [this](Store& store) {
            return MailboxSource(
                store, Pipeline(store), passwords, nullptr, {}, tokens, gate,
                [](const ServerAddress&, const NetworkPermit&) -> std::unique_ptr<IMAPTransport> {
                    throw IMAPError::connection("no server in this test");
                },
                [] { return fixedNow(); });
        },
        [](const std::string&) {});
};

TEST(MailboxWatchers, WatchEveryEnabledMailboxOnlyWhileSyncingMayRun) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) {
            // The two mailboxes differ in number and enabled flag alone, so a watched list of just
            // newID(1) shows that the flag decides.
            Record::insert(db, mailbox(entity, 1, true));
            Record::insert(db, mailbox(entity, 2, false));
        });
    });
    Watching watching;
    auto services = fixture.services();
    services.mailWatchers = watching.watchers;
    AppModel model(services);
    model.open(folder);
    EXPECT_EQ(watching.watchers->watched(), std::vector<std::string>{newID(1)});

    // Changing the pause or the profile is followed by start(model) each time; with syncing not
    // allowed, that same call has to end the watches already running.
    model.intake().setPausedUntil(fixedNow() + std::chrono::hours(1));
    watching.watchers->start(model);
    EXPECT_TRUE(watching.watchers->watched().empty()) << "paused";

    model.intake().setPausedUntil(fixedNow() - std::chrono::hours(1));
    watching.watchers->start(model);
    EXPECT_EQ(watching.watchers->watched().size(), 1U);
    model.setProfile(Profile::accountant("Claire"));
    watching.watchers->start(model);
    EXPECT_TRUE(watching.watchers->watched().empty()) << "the accountant";

    // Back to the owner first, so that a watch runs again; otherwise the list would be empty
    // before the store is let go and the last check would prove nothing.
    model.setProfile(Profile::owner());
    watching.watchers->start(model);
    // No start follows here: letting the store go must end the watches by itself.
    model.forgetStore();
    EXPECT_TRUE(watching.watchers->watched().empty()) << "the store let go";
}

// A server that takes its time: every connection waits until the test lets
// it go, as a silent server keeps a logout waiting.
TEST(MailboxWatchers, StoppingReturnsAtOnceWhileAWatchStillWaitsForItsServer) {
    ModelFixture fixture;
    auto withSecret = [](const EntityRecord& entity) {
        auto source = mailbox(entity, 1, true);
        // The same string the password is saved under below.
        source.keychainRef = "ana1@example.org@127.0.0.1";
        return source;
    };
    const auto folder = fixture.makeStore("Books", [&](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) { Record::insert(db, withSecret(entity)); });
    });
    auto passwords = std::make_shared<MemoryPasswords>();
    passwords->save("pw", "ana1@example.org@127.0.0.1");
    auto tokens = std::make_shared<OAuthTokens>();
    auto gate = std::make_shared<NetworkGate>();
    std::promise<void> letGo;
    // Shared, so that each connection attempt can wait on its own copy and one set_value releases
    // them all.
    std::shared_future<void> server = letGo.get_future().share();
    std::atomic<int> connecting = 0;
    auto watchers = std::make_shared<MailboxWatchers>(
        [&](Store& store) {
            return MailboxSource(
                store, Pipeline(store), passwords, nullptr, {}, tokens, gate,
                [server, &connecting](const ServerAddress&,
                                      const NetworkPermit&) -> std::unique_ptr<IMAPTransport> {
                    ++connecting;
                    server.wait();
                    throw IMAPError::connection("no answer in this test");
                },
                [] { return fixedNow(); });
        },
        [](const std::string&) {});
    auto services = fixture.services();
    services.mailWatchers = watchers;
    AppModel model(services);
    model.open(folder);
    ASSERT_EQ(watchers->watched().size(), 1U);
    // The stop is worth testing only once a watch is inside its connection, so this polls every 10
    // ms, for at most 20 seconds.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (connecting == 0 && std::chrono::steady_clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(connecting, 1);

    // The server is let go only once the stop has returned: a stop that
    // waited for it would hang, so the test's own guard lets it go after a
    // minute and says so.
    std::promise<void> stopped;
    std::atomic<bool> guardLetGo = false;
    // This thread alone fulfils letGo, as a second set_value would throw. It sets the flag before
    // releasing the server, so a stop that returned because of that release finds the flag true.
    std::thread guard([&letGo, &guardLetGo, returned = stopped.get_future()] {
        if (returned.wait_for(std::chrono::minutes(1)) == std::future_status::timeout)
            guardLetGo = true;
        letGo.set_value();
    });
    watchers->stop();
    const bool waitedForTheServer = guardLetGo;
    EXPECT_TRUE(watchers->watched().empty());
    // Wakes the guard early, which then releases the server without setting the flag. The join
    // must be reached, since destroying a running std::thread ends the process; hence no ASSERT
    // after the guard starts.
    stopped.set_value();
    guard.join();
    EXPECT_FALSE(waitedForTheServer) << "the stop waited for the server";
}

} // namespace mailbox_watchers_test
} // namespace rz::app_testing
