/*
 * Stages overlapping, cancelled and orphaned dry runs of a RuleEditorDryRun and checks which
 * answers reach its callback. The work handed to it blocks inside HeldRuns until the test calls
 * release(), so a test can act while a run is known to be going. Waiting is done by pumping the Qt
 * event loop, and the answers are plain local variables changed by the callback.
 */
#include "Rules/RuleEditorDryRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace rz {
namespace rule_editor_dry_run_test {

// Pumping events rather than sleeping lets work queued for this thread run while the test waits.
bool dryRunWaitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asking once more gives the verdict even when the loop ended on the timeout.
    return done();
}

// A dry run that the test lets finish when it chooses, recording every rule
// it was asked to run.
struct HeldRuns {
    // Guards both open and ran, which the run and the test may touch from different threads.
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::vector<std::string> ran;

    // The returned function keeps a pointer to this object, so the HeldRuns has to outlive its
    // runs. The name is recorded before the wait, which lets started() report a run that is still
    // held. The length of the name becomes the answer and so tells which rule it belongs to.
    RuleEditorDryRun::Run run() {
        return [this](const RuleSpec& rule) {
            std::unique_lock held(lock);
            ran.push_back(rule.name);
            opened.wait(held, [this] { return open; });
            Rules::Preview preview;
            preview.wouldChange = static_cast<std::int64_t>(rule.name.size());
            return std::optional<Rules::Preview>(preview);
        };
    }
    void release() {
        {
            const std::lock_guard held(lock);
            // Stays true from here on, so a run that starts after the release, such as "Nim",
            // passes straight through the wait.
            open = true;
        }
        opened.notify_all();
    }
    std::vector<std::string> started() {
        const std::lock_guard held(lock);
        return ran;
    }
};

RuleSpec namedRule(const std::string& name) {
    return RuleSpec{name, {RuleSpec::Condition::vendorNameContains(name)}, {}};
}

TEST(RuleEditorDryRun, ANewerRequestCancelsTheOlderOnes) {
    HeldRuns held;
    std::vector<std::int64_t> answers;
    RuleEditorDryRun dryRun([&](const std::optional<Rules::Preview>& preview) {
        answers.push_back(preview ? preview->wouldChange : -1);
    });
    // "N" starts at once and is held; "Ni" and "Nim" come while it runs.
    dryRun.request(namedRule("N"), held.run());
    // Without this wait "Ni" could replace "N" before it had begun, and the list of started runs
    // would differ.
    ASSERT_TRUE(dryRunWaitUntil([&] { return held.started().size() == 1; }));
    dryRun.request(namedRule("Ni"), held.run());
    dryRun.request(namedRule("Nim"), held.run());
    EXPECT_TRUE(dryRun.running());
    held.release();

    ASSERT_TRUE(dryRunWaitUntil([&] { return !dryRun.running(); }));
    // "Ni" never ran; "N"'s answer was thrown away; only the latest shows.
    EXPECT_EQ(held.started(), (std::vector<std::string>{"N", "Nim"}));
    // 3 is the length of "Nim"; an answer from "N" would add 1, one from "Ni" 2, and an empty one
    // -1.
    EXPECT_EQ(answers, (std::vector<std::int64_t>{3}));
}

TEST(RuleEditorDryRun, CancellingDropsTheAnswerOfTheRunGoing) {
    HeldRuns held;
    int answered = 0;
    RuleEditorDryRun dryRun([&](const std::optional<Rules::Preview>&) { ++answered; });
    dryRun.request(namedRule("N"), held.run());
    dryRun.cancel();
    held.release();
    ASSERT_TRUE(dryRunWaitUntil([&] { return !dryRun.running(); }));
    EXPECT_EQ(answered, 0);

    // A failed run answers with nothing rather than failing the editor.
    dryRun.request(namedRule("x"), [](const RuleSpec&) -> std::optional<Rules::Preview> {
        // The exception has to come back as a callback with an empty optional, taking answered
        // from 0 to 1. It also shows that the object takes new requests after cancel().
        throw std::runtime_error("database is locked");
    });
    ASSERT_TRUE(dryRunWaitUntil([&] { return answered == 1; }));
}

TEST(RuleEditorDryRun, AnAnswerForAnEditorGoneIsDropped) {
    HeldRuns held;
    int answered = 0;
    auto dryRun = std::make_unique<RuleEditorDryRun>(
        [&](const std::optional<Rules::Preview>&) { ++answered; });
    dryRun->request(namedRule("N"), held.run());
    dryRun.reset();
    held.release();
    QElapsedTimer timer;
    timer.start();
    // There is no event to wait for when the point is that nothing arrives, so the loop pumps for
    // a fixed 300 ms to give a stray answer time to show up.
    while (timer.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(answered, 0);
}

} // namespace rule_editor_dry_run_test
} // namespace rz
