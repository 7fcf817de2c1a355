#include "model/MailboxWatchers.h"

#include "AppModelFixture.h"
#include "core/NetworkGate.h"
#include "intake/Pipeline.h"
#include "mail/IMAPError.h"
#include "mail/PasswordStore.h"
#include "model/AppModel.h"
#include "sources/OAuthTokens.h"

#include <gtest/gtest.h>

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

    model.setPausedUntil(fixedNow() + std::chrono::hours(1));
    watching.watchers->start(model);
    EXPECT_TRUE(watching.watchers->watched().empty()) << "paused";

    model.setPausedUntil(fixedNow() - std::chrono::hours(1));
    watching.watchers->start(model);
    EXPECT_EQ(watching.watchers->watched().size(), 1U);
    model.setProfile(Profile::accountant("Claire"));
    watching.watchers->start(model);
    EXPECT_TRUE(watching.watchers->watched().empty()) << "the accountant";

    model.setProfile(Profile::owner());
    watching.watchers->start(model);
    model.forgetStore();
    EXPECT_TRUE(watching.watchers->watched().empty()) << "the store let go";
}

} // namespace mailbox_watchers_test
} // namespace rz::app_testing
