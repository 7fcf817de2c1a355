/*
 * Stages overlapping token requests by holding their refreshes back until the test lets them
 * finish. A refresh is a callable taking a stop token, and Gate builds ones that count their runs
 * and block on a promise. The threaded tests with a gate start a caller through std::async, wait
 * until its refresh is running, act on the same cache meanwhile, then open the gate and compare
 * tokens and run counts. The time is handed in as a fixed instant, so the seconds left on a grant
 * are exact.
 */
#include "sources/OAuthTokens.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace rz {
namespace oauth_tokens_test {

using namespace std::chrono_literals;

const Instant now{std::chrono::seconds(1'790'000'000)};

// `left` counts in fractional seconds so that 600.5 can be expressed; the cast brings it to the
// unit of Instant before it is added.
OAuthGrant grant(std::string token, std::chrono::duration<double> left) {
    return OAuthGrant{std::move(token), std::nullopt,
                      now + std::chrono::duration_cast<Instant::duration>(left)};
}

// A refresh that counts its runs and, once opened, yields the grant (or
// throws) only when the test lets it.
struct Gate {
    // Raised on the refreshing thread while the test thread polls it, hence atomic.
    std::atomic<int> runs = 0;
    std::promise<void> open;
    // Has to stay below `open`, because members are initialized in the order they are declared. It
    // is a shared future so that several refreshes can wait for the same opening.
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> stopSeen = false;

    // The callable keeps `this`, so the gate must outlive the refreshes built from it. With
    // `waits` false it returns at once, which suits a refresh that is expected not to run: if it
    // did, the run count would fail the test instead of the wait hanging it.
    OAuthTokens::Refresh yielding(OAuthGrant result, bool waits = true) {
        return [this, result, waits](std::stop_token stop) {
            ++runs;
            if (waits) {
                opened.wait();
            }
            // Read after the wait, so that a stop requested while the refresh was blocked is
            // noticed. The wait itself does not end on a stop.
            stopSeen = stop.stop_requested();
            return result;
        };
    }
    OAuthTokens::Refresh failing(const char* message) {
        return [this, message](std::stop_token) -> OAuthGrant {
            ++runs;
            opened.wait();
            throw std::runtime_error(message);
        };
    }
};

// Lets a caller on another thread reach the cache and start waiting.
void letThemArrive() {
    // A caller that joins a running refresh starts none of its own and so raises no counter to
    // poll; a pause is used instead.
    std::this_thread::sleep_for(150ms);
}

// Until the gate's refresh has begun: its caller holds the account's refresh.
void untilRunning(const Gate& gate) {
    // The count goes up before the refresh waits on the gate, so on return the refresh is still
    // held as long as the gate is closed.
    while (gate.runs == 0) {
        std::this_thread::sleep_for(1ms);
    }
}

TEST(OAuthTokens, a_cached_token_is_handed_out_only_with_more_than_600_seconds_left) {
    struct Case {
        const char* name;
        std::optional<std::chrono::duration<double>> cachedLeft;
        bool force;
        const char* expected;
    };
    // The limit itself counts as too little: with 600.5 seconds left the cached token comes back
    // and no refresh runs, with exactly 600 one refresh runs and yields "new". Forcing refreshes
    // even with 3600 left.
    const Case cases[] = {
        {"nothing cached", std::nullopt, false, "new"},
        {"600.5 seconds left", 600.5s, false, "cached"},
        {"exactly 600 seconds left", 600s, false, "new"},
        {"expired", -5s, false, "new"},
        {"forced with a fresh grant", 3600s, true, "new"},
    };
    for (const Case& c : cases) {
        OAuthTokens tokens;
        Gate gate;
        // Opened in advance because the refresh may run while this thread waits for its token, and
        // then nobody would be left to open it.
        gate.open.set_value();
        if (c.cachedLeft) {
            tokens.remember(grant("cached", *c.cachedLeft), "a@imap.test");
        }
        EXPECT_EQ(tokens.token("a@imap.test", now, c.force, gate.yielding(grant("new", 3600s))),
                  c.expected)
            << c.name;
        // Whatever was handed out is now cached: a second call refreshes nothing.
        EXPECT_EQ(tokens.token("a@imap.test", now, false, gate.yielding(grant("other", 3600s))),
                  c.expected)
            << c.name;
        EXPECT_EQ(gate.runs, std::string(c.expected) == "new" ? 1 : 0) << c.name;
    }
}

TEST(OAuthTokens, callers_of_one_account_share_one_refresh) {
    OAuthTokens tokens;
    Gate gate;
    // Declared after the cache and the gate so that it is destroyed first: a future from
    // std::async waits for its thread, which still uses both.
    std::vector<std::future<std::string>> callers;
    for (int caller = 0; caller < 3; ++caller) {
        // The third forces, and still joins the running refresh.
        callers.push_back(std::async(std::launch::async, [&, caller] {
            return tokens.token("a@imap.test", now, caller == 2,
                                gate.yielding(grant("token-" + std::to_string(caller), 3600s)));
        }));
        // The first caller must own the refresh before the others start, since the test expects
        // "token-0" for all three.
        if (caller == 0) {
            untilRunning(gate);
        } else {
            letThemArrive();
        }
    }
    gate.open.set_value();
    for (auto& caller : callers) {
        EXPECT_EQ(caller.get(), "token-0");
    }
    EXPECT_EQ(gate.runs, 1);
}

TEST(OAuthTokens, a_failed_refresh_fails_every_waiter_and_drops_the_cached_grant) {
    OAuthTokens tokens;
    tokens.remember(grant("cached", 3600s), "a@imap.test");
    Gate gate;
    auto forced = std::async(std::launch::async, [&] {
        return tokens.token("a@imap.test", now, true, gate.failing("provider said no"));
    });
    untilRunning(gate);
    // A caller without force still gets the fresh cached token meanwhile.
    EXPECT_EQ(tokens.token("a@imap.test", now, false, gate.failing("unused")), "cached");
    // Forcing rules out the cached token, so this caller has to wait for the running refresh. Its
    // own callable counts on the same gate, so a second refresh would raise the count to 2.
    auto joined = std::async(std::launch::async, [&] {
        return tokens.token("a@imap.test", now, true, gate.failing("unused"));
    });
    letThemArrive();
    gate.open.set_value();
    for (auto* waiter : {&forced, &joined}) {
        try {
            waiter->get();
            ADD_FAILURE() << "the refresh did not fail";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "provider said no");
        }
    }
    EXPECT_EQ(gate.runs, 1);
    // The cached grant is gone: the next call refreshes again.
    Gate next;
    next.open.set_value();
    EXPECT_EQ(tokens.token("a@imap.test", now, false, next.yielding(grant("again", 3600s))),
              "again");
    EXPECT_EQ(next.runs, 1);
}

TEST(OAuthTokens, refreshes_of_two_accounts_run_side_by_side) {
    OAuthTokens tokens;
    // Each refresh waits for the other to have started: one at a time would never end.
    std::promise<void> firstStarted;
    std::promise<void> secondStarted;
    // Sets `mine` when the refresh runs and waits for `other`, whose future is taken when the
    // callable is made. A promise gives out its future once and is set once, so each of the two
    // appears once in either role.
    const auto meeting = [](std::promise<void>& mine, std::promise<void>& other,
                            std::string token) {
        return [&mine, other = other.get_future().share(), token](std::stop_token) {
            mine.set_value();
            // The limit turns refreshes that run one after the other into an error instead of an
            // endless wait.
            if (other.wait_for(60s) != std::future_status::ready) {
                throw std::runtime_error("ran alone");
            }
            return grant(token, 3600s);
        };
    };
    auto first = std::async(std::launch::async, [&] {
        return tokens.token("a@imap.test", now, false, meeting(firstStarted, secondStarted, "a"));
    });
    auto second = std::async(std::launch::async, [&] {
        return tokens.token("b@imap.test", now, false, meeting(secondStarted, firstStarted, "b"));
    });
    EXPECT_EQ(first.get(), "a");
    EXPECT_EQ(second.get(), "b");
}

TEST(OAuthTokens, forgetting_stops_the_refresh_and_keeps_its_late_grant_out) {
    OAuthTokens tokens;
    Gate old;
    auto starter = std::async(std::launch::async, [&] {
        return tokens.token("a@imap.test", now, false, old.yielding(grant("old", 3600s)));
    });
    untilRunning(old);
    tokens.forget("a@imap.test");

    // A refresh begun after forgetting runs on its own, and survives the old one's end.
    Gate fresh;
    auto newer = std::async(std::launch::async, [&] {
        return tokens.token("a@imap.test", now, false, fresh.yielding(grant("new", 3600s)));
    });
    letThemArrive();
    // The old refresh ends while the newer one is still held: the moment at which its grant could
    // reach the cache or its end could disturb the newer refresh.
    old.open.set_value();
    EXPECT_EQ(starter.get(), "old");
    EXPECT_TRUE(old.stopSeen);
    fresh.open.set_value();
    EXPECT_EQ(newer.get(), "new");
    EXPECT_FALSE(fresh.stopSeen);

    Gate unused;
    // Not forced, so it shows what the cache holds after both refreshes: the newer grant, with no
    // further run.
    EXPECT_EQ(tokens.token("a@imap.test", now, false, unused.yielding(grant("x", 3600s), false)),
              "new");
    EXPECT_EQ(unused.runs, 0);
}

} // namespace oauth_tokens_test
} // namespace rz
