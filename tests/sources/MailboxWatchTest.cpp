/*
 * Runs a mailbox watch against scripted IMAP servers and a controllable clock, then checks the
 * commands sent, the waits asked for and the number of connections made. `added` uses up the first
 * connection, so the watch's own connections start at index 1. `Watching` blocks the test thread
 * in `watch`, so tests that need something to happen meanwhile start a helper thread, which
 * follows progress with `awaitCommand`. The clock's `hold` decides which waits stay open, which
 * lets long refreshes and retry pauses run without real time passing. The last test uses the real
 * boot-time clock instead.
 */
#include "sources/MailboxWatch.h"

#include "MailboxFixture.h"

#include <gtest/gtest.h>
#include <thread>

namespace rz {
namespace mailbox_watch_test {

using namespace mailbox_fixture;
using std::chrono::seconds;

constexpr std::chrono::nanoseconds refresh = seconds(1500);

// Adding the account already opens a connection, which is why later checks expect one server more
// than the watch itself used.
SourceRecord added(Mailboxes& mailboxes) {
    return mailboxes.source().add(
        MailboxAccount{ServerAddress("imap.example.org", 993), "me", "generic", "Work", {}},
        MailboxSource::Password{"pw"}, now());
}

// Runs a watch until it ends on its own, or until the test's `stop` is
// requested; `onNewMail` counts.
struct Watching {
    std::stop_source stop;
    std::atomic<int> newMail = 0;

    void run(Mailboxes& mailboxes, const SourceRecord& source,
             std::function<void()> onNewMail = {}) {
        mailboxes.source().watch(
            source, "INBOX", refresh,
            [&] {
                ++newMail;
                // Calling an empty std::function throws, so the default argument has to be tested
                // for first.
                if (onNewMail) {
                    onNewMail();
                }
            },
            stop.get_token());
    }
};

std::size_t countOf(const std::vector<std::string>& verbs, const std::string& verb) {
    return static_cast<std::size_t>(std::ranges::count(verbs, verb));
}

TEST(MailboxWatch, ends_at_once_when_it_must_not_or_cannot_idle) {
    struct Case {
        const char* name;
        std::function<void(Mailboxes&, SourceRecord&)> arrange;
        // Connections the watch itself makes, on top of the one `added` used.
        std::size_t connections;
    };
    const std::vector<Case> cases = {
        {"no account key", [](Mailboxes&, SourceRecord& s) { s.keychainRef.reset(); }, 0},
        {"no secret stored",
         [](Mailboxes& m, SourceRecord& s) { m.passwords->remove(*s.keychainRef); }, 0},
        {"mailbox paused",
         [](Mailboxes& m, SourceRecord& s) {
             m.gate->update([&](NetworkPolicy& policy) { policy.pausedSources.insert(s.id); });
         },
         0},
        {"server without IDLE",
         [](Mailboxes& m, SourceRecord&) {
             m.greeting = "* OK [CAPABILITY IMAP4rev1] ready\r\n";
             m.script = [](Server& server) {
                 acceptingServer(server);
                 server.on("CAPABILITY", "* CAPABILITY IMAP4rev1\r\n{tag} OK done\r\n");
             };
         },
         1},
    };
    for (const Case& c : cases) {
        Mailboxes mailboxes;
        SourceRecord source = added(mailboxes);
        c.arrange(mailboxes, source);
        Watching watching;
        watching.run(mailboxes, source);
        EXPECT_EQ(mailboxes.servers().size(), 1 + c.connections) << c.name;
        // No wait at all means the watch gave up for good instead of pausing to try again.
        EXPECT_TRUE(mailboxes.clock->waits().empty()) << c.name;
        EXPECT_EQ(watching.newMail, 0) << c.name;
        if (c.connections == 1) {
            // The second CAPABILITY, sent after LOGIN, still shows no IDLE, so the watch logs out
            // without opening the folder with EXAMINE.
            EXPECT_EQ(mailboxes.verbs(1),
                      (std::vector<std::string>{"CAPABILITY", "LOGIN", "CAPABILITY", "LOGOUT"}))
                << c.name;
        }
    }
}

// Waits until connection `index` (from 0) has written `verb` `times` times.
void awaitCommand(Mailboxes& mailboxes, std::size_t index, const std::string& verb,
                  std::size_t times = 1) {
    // The size is tested first, so `verbs(index)` is not asked about a connection that does not
    // exist yet.
    while (mailboxes.servers().size() <= index || countOf(mailboxes.verbs(index), verb) < times) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(MailboxWatch, failed_connections_wait_longer_each_time_and_start_over_once_idling) {
    Mailboxes mailboxes;
    const SourceRecord source = added(mailboxes);
    // Connection 1 added the mailbox. The watch's first two fail, the third
    // reaches the IDLE and is cut, every later one fails.
    mailboxes.refusing = [](std::size_t connection) { return connection != 4; };
    // Holding the refresh wait keeps the IDLE open until the cutter ends it; retry pauses are let
    // through at once.
    mailboxes.clock->hold = [](std::chrono::nanoseconds duration) { return duration == refresh; };
    Watching watching;
    std::atomic<int> pauses = 0;
    mailboxes.clock->onWait = [&](std::chrono::nanoseconds duration) {
        // The refresh wait is filtered out before the increment, so only retry pauses count
        // towards the 12.
        if (duration != refresh && ++pauses == 12) {
            watching.stop.request_stop();
        }
    };
    std::jthread cutter([&] {
        awaitCommand(mailboxes, 3, "IDLE");
        mailboxes.servers()[3]->hangUp();
    });
    watching.run(mailboxes, source);
    std::vector<std::chrono::nanoseconds> waited;
    for (const auto wait : mailboxes.clock->waits()) {
        if (wait != refresh) {
            waited.push_back(wait);
        }
    }
    // The pause doubles from 5 seconds up to 600: after 320 comes 600, not 640. The first 5 and 10
    // follow the two failed connections; the IDLE on the third resets the pause, so its cut is
    // followed by 5 again.
    EXPECT_EQ(waited, (std::vector<std::chrono::nanoseconds>{
                          seconds(5), seconds(10), seconds(5), seconds(10), seconds(20),
                          seconds(40), seconds(80), seconds(160), seconds(320), seconds(600),
                          seconds(600), seconds(600)}));
    // The stop came during the last pause: no connection after it.
    EXPECT_EQ(mailboxes.servers().size(), 13U);
    EXPECT_FALSE(hasCommand(mailboxes.commands(3), "LOGOUT"));
}

TEST(MailboxWatch, new_mail_runs_the_action_once_and_idles_again_on_the_same_connection) {
    Mailboxes mailboxes;
    const SourceRecord source = added(mailboxes);
    mailboxes.clock->hold = [](std::chrono::nanoseconds duration) { return duration == refresh; };
    Watching watching;
    std::jthread announcer([&] {
        awaitCommand(mailboxes, 1, "IDLE");
        // An untagged EXISTS is how an IMAP server announces a new message count to an idling
        // client.
        mailboxes.servers()[1]->push("* 4 EXISTS\r\n");
        // The watch is stopped during the second IDLE.
        awaitCommand(mailboxes, 1, "IDLE", 2);
        watching.stop.request_stop();
    });
    watching.run(mailboxes, source);
    announcer.join();
    EXPECT_EQ(watching.newMail, 1);
    // The first DONE answers the announcement, the second the stop. LOGIN and EXAMINE appear once
    // because the connection is kept.
    EXPECT_EQ(mailboxes.verbs(1),
              (std::vector<std::string>{"CAPABILITY", "LOGIN", "CAPABILITY", "EXAMINE", "IDLE",
                                        "DONE", "IDLE", "DONE", "LOGOUT"}));
    EXPECT_EQ(mailboxes.servers().size(), 2U);
}

TEST(MailboxWatch, an_idle_is_renewed_after_each_refresh_without_running_the_action) {
    Mailboxes mailboxes;
    const SourceRecord source = added(mailboxes);
    // Two renewals pass, the third IDLE waits until the watch is stopped. A
    // renewal's time runs from its IDLE: the clock lets it pass only once
    // that IDLE is out, as minutes of a real refresh would (ended sooner, the
    // watch rightly skips an IDLE it was told to end before sending it).
    std::atomic<std::size_t> renewals = 0;
    mailboxes.clock->hold = [&](std::chrono::nanoseconds duration) {
        if (duration != refresh) {
            return false;
        }
        // Renewal n waits until n IDLEs are out, so the time of the second renewal cannot run out
        // while only the first IDLE has been sent. The third returns true and stays held.
        const std::size_t renewal = ++renewals;
        awaitCommand(mailboxes, 1, "IDLE", renewal);
        return renewal > 2;
    };
    Watching watching;
    std::jthread stopper([&] {
        awaitCommand(mailboxes, 1, "IDLE", 3);
        watching.stop.request_stop();
    });
    watching.run(mailboxes, source);
    stopper.join();
    EXPECT_EQ(watching.newMail, 0);
    EXPECT_EQ(mailboxes.verbs(1),
              (std::vector<std::string>{"CAPABILITY", "LOGIN", "CAPABILITY", "EXAMINE", "IDLE",
                                        "DONE", "IDLE", "DONE", "IDLE", "DONE", "LOGOUT"}));
}

TEST(MailboxWatch, a_watch_object_stops_and_logs_out_when_dropped) {
    Mailboxes mailboxes;
    const SourceRecord source = added(mailboxes);
    // The watch below is given no refresh time, so this hold takes effect only because its own
    // refresh wait equals `refresh`.
    mailboxes.clock->hold = [](std::chrono::nanoseconds duration) { return duration == refresh; };
    {
        MailboxWatch watch(mailboxes.source(), source, [] {});
        EXPECT_EQ(watch.sourceID(), source.id);
        awaitCommand(mailboxes, 1, "IDLE");
        EXPECT_FALSE(watch.ended());
    }
    // Read straight after the block, so the destructor must not return before the watch has logged
    // out.
    EXPECT_EQ(mailboxes.verbs(1).back(), "LOGOUT");
}

TEST(ContinuousClock, a_boot_time_wait_ends_on_time_or_when_stopped) {
    const auto clock = ContinuousClock::boottime();
    const auto started = std::chrono::steady_clock::now();
    // An empty stop token can never be triggered, so this wait has to last its full time.
    clock->wait(std::chrono::milliseconds(30), {});
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(30));

    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request_stop();
    });
    const auto waited = std::chrono::steady_clock::now();
    clock->wait(std::chrono::hours(1), stop.get_token());
    stopper.join();
    // The stop comes after about 20 ms; five seconds leaves room for a slow machine and is still
    // far below the hour asked for.
    EXPECT_LT(std::chrono::steady_clock::now() - waited, std::chrono::seconds(5));
}

} // namespace mailbox_watch_test
} // namespace rz
