/*
 * Runs checkForUpdates and Updates against a local feed server, through a NetworkGate that sends
 * the test hosts to loopback. The server has to start first, because the gate needs its
 * certificate and the feed URL its port. Tests compare the outcome with what the server was asked
 * for or what the gate recorded, which shows whether a request went out. Those on Updates wait on
 * its checked signal and pass in the clock, so days go by without waiting. The feedless tests need
 * no server and use a plain gate.
 */
#include "core/NetworkGate.h"
#include "core/Preferences.h"
#include "support/LoggedLines.h"
#include "updates/UpdateCheck.h"
#include "updates/Updates.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace update_check_on_loopback_test {

using namespace std::chrono_literals;
using Kind = UpdateOutcome::Kind;

const Instant checkedAt{std::chrono::seconds(1'790'000'000)};
constexpr const char* thisVersion = "2.3.1";

// The feed server (tests/app/updates/feed_server.py) as a child process: its
// test authority, its port, and the paths it was asked for. Stopped with the
// object.
class FeedServer {
public:
    FeedServer() {
        process_.setProgram(QStringLiteral(RZ_PYTHON3));
        process_.setArguments({QStringLiteral(RZ_SOURCE_DIR "/tests/app/updates/feed_server.py"),
                               QStringLiteral("--folder"), folder_.path(),
                               QStringLiteral("--current"), QString::fromUtf8(thisVersion)});
        // The child's error output goes straight to the test's own, which leaves standard output
        // to the lines parsed here.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        // The CA line names a file, and the certificate is read from it. If the line never comes
        // or the file doesn't open, anchorPem stays empty and SetUp fails the test.
        if (const auto ca = waitFor("CA ")) {
            QFile file(QString::fromStdString(*ca));
            if (file.open(QIODevice::ReadOnly)) {
                anchorPem = file.readAll().toStdString();
            }
        }
        port = waitFor("PORT ").value_or("");
    }
    ~FeedServer() {
        process_.kill();
        // Waits for the child to end before the members, its folder among them, are destroyed.
        process_.waitForFinished(3000);
    }

    // The paths asked for so far.
    std::vector<std::string> hits() {
        // Gives a request's line up to 200 ms to arrive. The list is cumulative: every line read
        // since the start is searched again, so a test that makes several checks sees the count
        // grow.
        process_.waitForReadyRead(200);
        readLines();
        std::vector<std::string> found;
        for (const std::string& line : lines_) {
            if (line.starts_with("HIT ")) {
                found.push_back(line.substr(4));
            }
        }
        return found;
    }

    std::string anchorPem;
    std::string port;

private:
    // Output arrives in arbitrary pieces. An unfinished line stays in pending_ until its newline
    // comes, so "PORT 80" followed by "81\n" becomes the single line "PORT 8081".
    void readLines() {
        pending_ += process_.readAllStandardOutput().toStdString();
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            lines_.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
    }

    // Returns the rest of the first line that starts with the prefix, or nothing after 300 waits
    // of up to 100 ms, about 30 seconds. Lines are left in lines_, so the order in which the child
    // prints them doesn't matter.
    std::optional<std::string> waitFor(const std::string& prefix) {
        for (int tries = 0; tries < 300; ++tries) {
            readLines();
            for (const std::string& line : lines_) {
                if (line.starts_with(prefix)) {
                    return line.substr(prefix.size());
                }
            }
            process_.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    QTemporaryDir folder_;
    QProcess process_;
    std::string pending_;
    std::vector<std::string> lines_;
};

// The feed server on loopback, and a gate that reaches "updates.test" (and
// "elsewhere.test") there and lets the update check through to the first.
class UpdateFeedServer : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<FeedServer>();
        // A fatal failure in SetUp keeps the test body from running, so no test uses a gate_ that
        // was never made.
        ASSERT_FALSE(server_->port.empty()) << "the feed server did not start";
        ASSERT_FALSE(server_->anchorPem.empty());
        port_ = server_->port;
        TransportSettings transport;
        // Both names lead to the same server. Only the policy below tells them apart, so a refusal
        // of elsewhere.test can't come from an address that fails to resolve.
        transport.addresses = {{"updates.test", "127.0.0.1"}, {"elsewhere.test", "127.0.0.1"}};
        transport.extraTrustAnchorsPem = server_->anchorPem;
        NetworkPolicy policy;
        policy.allowing[NetworkPurpose::updates] = {"updates.test"};
        gate_ = std::make_unique<NetworkGate>(policy, NetworkGate::HttpOverride{}, transport);
    }

    UpdateSettings settings(const std::string& path, const std::string& host = "updates.test") {
        // The second value is the download page that failure messages send the person to; the
        // third is the version that counts as installed.
        return {"https://" + host + ":" + port_ + path, "https://rizozazez.test/download",
                thisVersion};
    }

    UpdateOutcome check(const std::string& path, std::chrono::milliseconds timeout = 15s) {
        // The true marks a check the person asked for; a background check passes false and is
        // subject to the purpose being on.
        return checkForUpdates(*gate_, settings(path), checkedAt, true, timeout);
    }

    std::unique_ptr<FeedServer> server_;
    std::string port_;
    std::unique_ptr<NetworkGate> gate_;
};

TEST_F(UpdateFeedServer, a_newer_release_is_named_with_its_page) {
    const UpdateOutcome outcome = check("/newer");
    EXPECT_EQ(outcome.kind, Kind::newer);
    EXPECT_EQ(outcome.version, "2.4.0");
    EXPECT_EQ(outcome.link, "https://updates.test/releases/2.4.0");
    EXPECT_EQ(outcome.message, "Rizozazez Zudur 2.4.0 is available (you have 2.3.1). Download it "
                               "from https://updates.test/releases/2.4.0.");
    // Only the feed was fetched: nothing the feed names was downloaded.
    EXPECT_EQ(server_->hits(), std::vector<std::string>{"/newer"});
}

TEST_F(UpdateFeedServer, the_same_version_is_current) {
    const UpdateOutcome outcome = check("/same");
    EXPECT_EQ(outcome.kind, Kind::current);
    EXPECT_EQ(outcome.message, "Rizozazez Zudur 2.3.1 is the latest version.");
}

TEST_F(UpdateFeedServer, answers_that_are_no_feed_fail_in_a_plain_sentence) {
    struct Case {
        const char* path;
        UpdateProblem problem;
        std::string message;
    };
    const std::string host = "updates.test";
    // Three of the rows share notAFeed, yet /big has a sentence of its own, so the problem alone
    // doesn't settle the message and both are compared.
    const Case cases[] = {
        {"/html", UpdateProblem::notAFeed,
         "The update server (updates.test) didn't send an update list. Try again later, or "
         "download the latest version from https://rizozazez.test/download."},
        {"/late", UpdateProblem::notAFeed,
         "The update server (updates.test) didn't send an update list. Try again later, or "
         "download the latest version from https://rizozazez.test/download."},
        {"/missing", UpdateProblem::httpError,
         "The update server (updates.test) answered with an error (HTTP 404). Try again later, or "
         "download the latest version from https://rizozazez.test/download."},
        {"/big", UpdateProblem::notAFeed,
         "The update server (updates.test) sent far more than an update list. Try again later, "
         "or download the latest version from https://rizozazez.test/download."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const UpdateOutcome outcome = check(c.path);
        EXPECT_EQ(outcome.kind, Kind::failed);
        EXPECT_EQ(outcome.problem, c.problem);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_TRUE(outcome.link.empty());
    }
}

TEST_F(UpdateFeedServer, a_server_too_slow_is_given_up_on_time) {
    const auto started = std::chrono::steady_clock::now();
    const UpdateOutcome outcome = check("/slow", 1s);
    // The bound leaves room for a busy machine but stays under the 15 s default of check(), so a
    // timeout argument that was ignored would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(outcome.problem, UpdateProblem::unreachable);
    EXPECT_EQ(outcome.message, "Couldn't reach updates.test. Check this computer's connection, or "
                               "try again in a few minutes.");
}

TEST_F(UpdateFeedServer, a_host_the_gate_refuses_is_never_contacted) {
    const UpdateOutcome outcome =
        checkForUpdates(*gate_, settings("/newer", "elsewhere.test"), checkedAt);
    EXPECT_EQ(outcome.problem, UpdateProblem::refused);
    // The expected sentence comes from the refusal itself instead of a literal, so it follows any
    // rewording. It has to be built from the same purpose, URL and reason as the gate's.
    const NetworkRefused refusal(
        NetworkDestination::fromUrl(NetworkPurpose::updates,
                                    settings("/newer", "elsewhere.test").feedUrl, std::nullopt,
                                    true),
        NetworkRefused::Reason::notListed);
    EXPECT_EQ(outcome.message, refusal.description());
    // The refused host resolves to this server, so a request let through would be listed here.
    EXPECT_TRUE(server_->hits().empty());
    // A refused attempt is recorded too. The list must not be empty before back() is called on it.
    ASSERT_FALSE(gate_->attempts().empty());
    EXPECT_EQ(gate_->attempts().back().refused, NetworkRefused::Reason::notListed);
}

TEST_F(UpdateFeedServer, a_check_the_user_asks_for_passes_while_the_purpose_is_off) {
    Updates updates(settings("/same"), *gate_, [] { return checkedAt; });
    updates.setAutomaticChecks(false);
    // Turning automatic checks off switches the purpose off in the gate's own policy, which
    // everything using this gate sees.
    EXPECT_FALSE(gate_->policy().isOn(NetworkPurpose::updates));
    QSignalSpy checked(&updates, &Updates::checked);
    updates.checkNow();
    // The wait runs the event loop, which the check needs in order to report.
    ASSERT_TRUE(checked.wait(20'000));
    EXPECT_EQ(checked.front().front().value<UpdateOutcome>().kind, Kind::current);
    // A background check would not pass.
    const UpdateOutcome background = checkForUpdates(*gate_, settings("/same"), checkedAt, false);
    EXPECT_EQ(background.problem, UpdateProblem::refused);
}

TEST_F(UpdateFeedServer, a_second_press_while_a_check_runs_is_ignored) {
    Updates updates(settings("/missing"), *gate_, [] { return checkedAt; });
    QSignalSpy checked(&updates, &Updates::checked);
    updates.checkNow();
    EXPECT_FALSE(updates.canCheck());
    // The first check reports on this thread's event loop, so it still runs.
    updates.checkNow();
    ASSERT_TRUE(checked.wait(20'000));
    // Gives a wrongly started second check time to show up before the signals and requests are
    // counted.
    QTest::qWait(200);
    EXPECT_EQ(checked.size(), 1);
    EXPECT_EQ(server_->hits().size(), 1u);
    EXPECT_TRUE(updates.canCheck());
    const auto report = updates.report().value<UpdateReport>();
    EXPECT_EQ(report.title, QStringLiteral("Couldn't check for updates"));
    EXPECT_TRUE(report.message.contains(QStringLiteral("HTTP 404")));
    EXPECT_FALSE(report.newer);
}

TEST(UpdateCheckWithoutFeed, a_build_without_a_feed_says_it_cannot_check) {
    NetworkGate gate;
    const UpdateOutcome outcome = checkForUpdates(gate, {"", "", thisVersion}, checkedAt);
    EXPECT_EQ(outcome.problem, UpdateProblem::notConfigured);
    EXPECT_EQ(outcome.message, "This copy of Rizozazez Zudur was built without an address for "
                               "updates, so it can't check for them. Look for new versions where "
                               "you got it.");
    // With no feed address the check ends before the gate is asked for anything.
    EXPECT_TRUE(gate.attempts().empty());
}

TEST(UpdateCheckWithoutFeed, the_users_check_is_logged_with_why_it_was_not_made) {
    NetworkGate gate;
    Updates updates({"", "", thisVersion}, gate, [] { return checkedAt; });
    // An ASSERT inside the lambda leaves only the lambda, so the test goes on to the line count
    // below even if the wait fails.
    const auto lines = testing::loggedLinesAt(checkedAt, [&] {
        QSignalSpy checked(&updates, &Updates::checked);
        updates.checkNow();
        // The signal comes even when no check could be made.
        ASSERT_TRUE(checked.wait(20'000));
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("Update check not made · asked yes · reason not-configured"))
        << lines[0];
    EXPECT_EQ(updates.report().value<UpdateReport>().title,
              QStringLiteral("Couldn't check for updates"));
}

// The automatic choice outlives the run, and a check of the checker's own asks
// the feed at most once a day: the person's own check counts too. Only a newer
// version opens the alert.
TEST_F(UpdateFeedServer, automatic_checks_are_kept_and_ask_the_feed_at_most_once_a_day) {
    // Shared by the Updates objects below, each of which plays a new run of the program over the
    // same kept settings.
    auto preferences = std::make_shared<MemoryPreferences>();
    {
        Updates before(
            settings("/same"), *gate_, [] { return checkedAt; }, preferences);
        before.setAutomaticChecks(false);
    }
    // Switches the purpose back on behind the preferences' back, so the false read below can only
    // come from the kept choice.
    gate_->update([](NetworkPolicy& policy) { policy.set(NetworkPurpose::updates, true); });
    // The clocks below capture this by reference, so assigning to it moves time for objects that
    // already exist.
    Instant now = checkedAt;
    {
        Updates next(
            settings("/same"), *gate_, [&now] { return now; }, preferences);
        EXPECT_FALSE(next.automaticChecks()) << "the kept choice is the gate's again";
        next.checkIfDue();
        EXPECT_TRUE(next.canCheck()) << "off: nothing starts by itself";
        next.setAutomaticChecks(true);
    }

    Updates updates(
        settings("/same"), *gate_, [&now] { return now; }, preferences);
    EXPECT_TRUE(updates.automaticChecks());
    QSignalSpy checked(&updates, &Updates::checked);
    // No earlier check is on record, so one is due at once.
    updates.startAutomaticChecks();
    ASSERT_TRUE(checked.wait(20'000));
    EXPECT_EQ(server_->hits().size(), 1u);
    EXPECT_EQ(updates.lastCheck(), checkedAt);
    EXPECT_FALSE(updates.report().isValid()) << "up to date: no alert of its own";

    now = checkedAt + std::chrono::hours(23);
    updates.checkIfDue();
    // A check that had started would make this false until the event loop ran, so it shows that 23
    // hours is too soon.
    EXPECT_TRUE(updates.canCheck());
    // The limit is inclusive: at exactly 24 hours the check is due.
    now = checkedAt + std::chrono::hours(24);
    updates.checkIfDue();
    ASSERT_TRUE(checked.wait(20'000));
    EXPECT_EQ(server_->hits().size(), 2u);
    EXPECT_EQ(preferences->instant("Rizozazez.lastUpdateCheck"), now);

    // The person's check a day later counts as the day's check.
    now = checkedAt + std::chrono::hours(48);
    updates.checkNow();
    ASSERT_TRUE(checked.wait(20'000));
    // The person's check was recorded at hour 48 and the clock hasn't moved, so nothing is due and
    // the count stays at three.
    updates.checkIfDue();
    EXPECT_TRUE(updates.canCheck());
    EXPECT_EQ(server_->hits().size(), 3u);

    // Reads the same preferences, so it knows of the check at hour 48 and is due again at hour 72.
    Updates newer(
        settings("/newer"), *gate_, [&now] { return now; }, preferences);
    QSignalSpy found(&newer, &Updates::checked);
    now = checkedAt + std::chrono::hours(72);
    newer.checkIfDue();
    ASSERT_TRUE(found.wait(20'000));
    EXPECT_TRUE(newer.report().value<UpdateReport>().newer);
}

TEST(UpdateCheckWithoutFeed, a_build_without_a_feed_never_checks_by_itself) {
    NetworkGate gate;
    auto preferences = std::make_shared<MemoryPreferences>();
    Updates updates(
        {"", "", thisVersion}, gate, [] { return checkedAt; }, preferences);
    // The choice reads as on even without a feed, so it is the missing address that keeps a check
    // from starting or being recorded.
    EXPECT_TRUE(updates.automaticChecks());
    updates.startAutomaticChecks();
    EXPECT_TRUE(updates.canCheck());
    EXPECT_TRUE(gate.attempts().empty());
    EXPECT_EQ(updates.lastCheck(), std::nullopt);
}

} // namespace update_check_on_loopback_test
} // namespace rz
