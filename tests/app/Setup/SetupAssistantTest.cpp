/*
 * Drives the setup frame through its moves without a window or a store and checks where it ends,
 * which names it lists as skipped and which labels carry a tick. Table rows are replayed by a
 * helper that turns an action word into a call on the frame. Whether creating the business brings
 * a key decides if the recovery step lies on the path. The frame remembers the steps it went
 * through, so the ticks depend on the route and not just on the current step.
 */
#include "Setup/SetupAssistant.h"

#include "core/Localized.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace {

using Step = SetupAssistant::Step;

// Fixed entropy gives the same key on each call, so the tests can compare its words without
// depending on chance.
RecoveryKey someKey() {
    std::array<std::uint8_t, RecoveryKey::entropySize> entropy{};
    entropy.fill(7);
    return RecoveryKey(entropy);
}

// Walks the frame through a list of moves, each a name of the footer's
// action, and reports where it ends.
struct Walk {
    const char* name;
    // Matters just for the "create" move: true hands over a key, false none. Rows without that
    // move end the same way with either value.
    bool key;
    std::vector<std::string> moves;
    Step ends;
    // Compared in order and with repeats, so a step put off twice must appear twice.
    std::vector<std::string> skipped;
};

// FAIL() needs a function returning void and leaves only this one: an unknown action is reported
// as a failure, and the walk then goes on with its next move.
void move(SetupAssistant& frame, const std::string& action, bool key) {
    if (action == "back")
        frame.back();
    else if (action == "next")
        frame.next();
    else if (action == "create")
        frame.businessCreated(key ? std::optional<RecoveryKey>(someKey()) : std::nullopt);
    else if (action == "later")
        frame.later();
    else if (action == "skip")
        frame.skipAccountant();
    else
        FAIL() << action;
}

TEST(SetupAssistantFrame, EveryMoveLandsOnTheStepItsFooterNames) {
    // For example, next, create, next, next, next with a key passes business, recovery, source,
    // scan and accountant; back then lands on source, jumping over the scan. Without a key, create
    // leads straight to source, and back from there returns to business.
    const std::vector<Walk> walks{
        {"welcome has no back", true, {"back"}, Step::welcome, {}},
        {"back from the business step", true, {"next", "back"}, Step::welcome, {}},
        {"a key leads to the recovery step", true, {"next", "create"}, Step::recovery, {}},
        {"no key skips the recovery step", false, {"next", "create"}, Step::source, {}},
        {"recovery has no back", true, {"next", "create", "back"}, Step::recovery, {}},
        {"source goes back to the words", true, {"next", "create", "next", "back"},
         Step::recovery, {}},
        {"source goes back to the business without words", false,
         {"next", "create", "back"}, Step::business, {}},
        {"later skips the source and the scan", true, {"next", "create", "next", "later"},
         Step::accountant, {"source", "scan"}},
        {"accountant goes back to the source, not the scan", true,
         {"next", "create", "next", "next", "next", "back"}, Step::source, {}},
        {"skipped names stay when the step is done later", true,
         {"next", "create", "next", "later", "back", "next", "next"}, Step::accountant,
         {"source", "scan"}},
        {"skipping twice records twice", false,
         {"next", "create", "later", "back", "later", "skip"}, Step::done,
         {"source", "scan", "source", "scan", "accountant"}},
        {"the done step has no back", false, {"next", "create", "later", "next", "back"},
         Step::done, {"source", "scan"}},
        {"the business step goes on only by creating", true, {"next", "next"}, Step::business,
         {}},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        // A new frame for each row keeps the steps and skipped names of one walk out of the next.
        SetupAssistant frame;
        for (const std::string& action : walk.moves)
            move(frame, action, walk.key);
        EXPECT_EQ(frame.currentStep(), walk.ends);
        EXPECT_EQ(frame.skippedNames(), walk.skipped);
    }
}

TEST(SetupAssistantFrame, TheStepRowTicksEveryEarlierStepAndMarksTheCurrentOne) {
    const auto first = SetupAssistant::progressLabels(Step::welcome);
    // Stops the test here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(first.size(), SetupAssistant::stepCount);
    EXPECT_EQ(first[0].toMap()[QStringLiteral("text")].toString(), QStringLiteral("Welcome"));
    EXPECT_TRUE(first[0].toMap()[QStringLiteral("current")].toBool());
    for (const QVariant& label : first)
        EXPECT_FALSE(label.toMap()[QStringLiteral("text")].toString().startsWith(QStringLiteral("✓")));

    const auto accountant = SetupAssistant::progressLabels(Step::accountant);
    const std::vector<const char*> expected{"✓ Welcome",    "✓ Business", "✓ Recovery key",
                                            "✓ First source", "✓ First scan", "Accountant",
                                            "Done"};
    // Index 5 is the accountant: the five labels before it are ticked, and it alone is marked as
    // current.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto label = accountant[static_cast<qsizetype>(i)].toMap();
        EXPECT_EQ(label[QStringLiteral("text")].toString(), QString::fromUtf8(expected[i]));
        EXPECT_EQ(label[QStringLiteral("current")].toBool(), i == 5);
    }
}

// A step put off or never shown is not ticked: "Later" on the first source
// leaves the source and the scan unticked, a store without a key its
// recovery step; going through them later ticks them.
TEST(SetupAssistantFrame, OnlyTheStepsGoneThroughAreTicked) {
    // Reads the labels from the frame itself, unlike the test above, which asks the static
    // function and so gets a tick on every earlier step.
    const auto texts = [](const SetupAssistant& frame) {
        std::vector<std::string> shown;
        for (const QVariant& label : frame.progress())
            shown.push_back(label.toMap()[QStringLiteral("text")].toString().toStdString());
        return shown;
    };
    SetupAssistant frame;
    frame.next();
    frame.businessCreated(std::nullopt);
    frame.later();
    EXPECT_EQ(texts(frame), (std::vector<std::string>{"✓ Welcome", "✓ Business", "Recovery key",
                                                      "First source", "First scan", "Accountant",
                                                      "Done"}));
    // Back goes from the accountant to the source; the two next moves then pass the source and the
    // scan, which earns both their ticks.
    frame.back();
    frame.next();
    frame.next();
    EXPECT_EQ(frame.currentStep(), Step::accountant);
    EXPECT_EQ(texts(frame)[3], "✓ First source");
    EXPECT_EQ(texts(frame)[4], "✓ First scan");
    // Skipping moves past the accountant without ticking it, as with the other steps put off.
    frame.skipAccountant();
    EXPECT_EQ(texts(frame)[5], "Accountant");
}

// The seven steps have raw values 0 to 6, so -1 and 7 are the nearest values outside on each side.
TEST(SetupAssistantFrame, RawValuesOutsideTheStepsMakeNoStep) {
    EXPECT_EQ(SetupAssistant::stepOf(-1), std::nullopt);
    EXPECT_EQ(SetupAssistant::stepOf(7), std::nullopt);
    EXPECT_EQ(SetupAssistant::stepOf(6), Step::done);
}

TEST(SetupAssistantFrame, TheKeyIsKeptOnlyInTheFrameForTheRecoveryStep) {
    SetupAssistant frame;
    frame.next();
    frame.businessCreated(someKey());
    EXPECT_TRUE(frame.hasWords());
    EXPECT_EQ(frame.words().size(), 24);
    EXPECT_EQ(frame.words().front().toStdString(), frame.key()->words().front());
}

} // namespace
} // namespace rz
