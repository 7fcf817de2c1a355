/*
 * Builds hand-over bundles through the model over a sample store and watches the busy list, the
 * error message, the last bundle with its key, and the bundles kept for each period. A build runs
 * in the background, so a test that expects a result starts the build, spins the event loop until
 * the busy list is empty, and only then reads the outcome. A build that is refused outright leaves
 * the busy list as it was, and the tests check that directly after the call without waiting.
 */
#include "HandOver/HandOverFacet.h"
#include "SampleModel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace bundle_build_test {

using sample_model::SampleModel;

// Compared as a whole string, leading middle dot included, so a change to the busy wording has to
// be made here too.
const QString buildingEntry = QStringLiteral("\u00B7Building the bundle…");

class SampleBundles : public ::testing::Test {
protected:
    // Spins the event loop rather than sleeping, so that the end of a background build can reach
    // the model on this thread. It gives false after 60 seconds, which is why callers wrap it in
    // ASSERT_TRUE: the checks after it mean nothing while a build still runs.
    bool waitUntilIdle() {
        return QTest::qWaitFor([this] { return model.busy().isEmpty(); }, 60'000);
    }

    // Must stay above the reference below it: members are initialised in the order they are
    // declared, and the reference binds to a part of this one.
    SampleModel sample;
    AppModel& model = sample.model;
};

TEST_F(SampleBundles, ABuildRunsInTheBackgroundAndASecondOfThatPeriodIsRefused) {
    const QString october = QString::fromStdString(sample.period("2026-10-01").id);
    const QString september = QString::fromStdString(sample.period("2026-09-01").id);
    // September starts with two supplements waiting. The supplement build further down has to
    // bring this to 0.
    EXPECT_EQ(model.handOver().pendingSupplements(september), 2);
    // Attached before the first build starts, so that no signal is missed. It counts both
    // successful builds and ends at 2, while the refused one adds nothing.
    QSignalSpy built(&model.handOver(), &HandOverFacet::lastBundleChanged);
    int completions = 0;

    model.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                 ExportPreset::generic(), QStringLiteral("first"),
                                 [&](const BundleResult&) { ++completions; });
    // Read with no turn of the event loop in between, so the build must be entered in the busy
    // list before buildBundle returns.
    EXPECT_EQ(model.busy(), QStringList{buildingEntry});
    EXPECT_TRUE(model.handOver().buildingBundle(october));

    // Same period, different key: the refusal goes by the period, and the key makes no difference.
    model.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                 ExportPreset::generic(), QStringLiteral("second"));
    EXPECT_EQ(model.errorMessage(),
              QStringLiteral("A bundle of this period is already being made. Wait until it's "
                             "ready, then try again."));
    EXPECT_EQ(model.busy().size(), 1);

    // Another period builds beside it.
    model.handOver().buildBundle(BundleScope::ofSupplement(september.toStdString()),
                                 ExportPreset::generic(), std::nullopt);
    // The list holds one entry for each running build, so two builds show as two entries.
    EXPECT_EQ(model.busy().size(), 2);

    // The first to end leaves the indicator up for the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return built.count() >= 1; }, 60'000));
    // Both builds may end within the same wait, and then the count is already 2 and nothing is
    // left in the indicator. The state in between can be checked only when exactly one has ended.
    if (built.count() == 1) {
        EXPECT_EQ(model.busy(), QStringList{buildingEntry});
    }
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(built.count(), 2);
    EXPECT_FALSE(model.handOver().buildingBundle(october));
    ASSERT_TRUE(model.handOver().lastBundle().has_value());
    EXPECT_EQ(model.handOver().bundles(september).size(), 1u);
    EXPECT_EQ(model.handOver().pendingSupplements(september), 0);
    // Asserted rather than expected, because the lines below go on to read the files of the last
    // bundle.
    ASSERT_EQ(model.handOver().bundles(october).size(), 1u);
    ASSERT_FALSE(model.handOver().lastBundle()->files.empty());
    EXPECT_TRUE(std::filesystem::exists(model.handOver().lastBundle()->files.front()));

    // Once the first is done, the period builds again; the newer bundle
    // comes first, and a build without a key keeps none.
    sample.clock->advance(std::chrono::minutes(5));
    model.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                 ExportPreset::generic(), std::nullopt);
    ASSERT_TRUE(waitUntilIdle());
    const std::vector<BundleRecord> made = model.handOver().bundles(october);
    ASSERT_EQ(made.size(), 2u);
    // Strictly later: the five minutes by which the clock was moved on keep the two creation times
    // apart.
    EXPECT_GT(made[0].createdAt, made[1].createdAt);
    EXPECT_EQ(model.handOver().lastBundle()->record.id, made[0].id);
    // QString() equals any empty string, so this shows that no earlier key remains, without
    // telling null from empty.
    EXPECT_EQ(model.handOver().lastBundleKey(), QString());
}

// The person switches business while a bundle is built: the bundle is kept
// with its period, and never handed on (to the mail of the business shown
// now, say).
TEST_F(SampleBundles, ABundleEndingAfterAnotherBusinessWasChosenIsKeptButNotHandedOn) {
    const QString october = QString::fromStdString(sample.period("2026-10-01").id);
    const std::string other = sample.otherBusiness();
    int completions = 0;
    model.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                 ExportPreset::generic(), QStringLiteral("mailed"),
                                 [&](const BundleResult&) { ++completions; });
    // Follows the start of the build with no turn of the event loop between them, so the build's
    // end is handled while the other business is shown.
    model.switchBusiness(QString::fromStdString(other));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(model.handOver().lastBundle().has_value());
    EXPECT_EQ(model.handOver().lastBundleKey(), QString());
    EXPECT_FALSE(model.handOver().buildingBundle(october));
    // The bundle is looked up by its period's id, which finds it although that period belongs to
    // the business no longer shown.
    EXPECT_EQ(model.handOver().bundles(october).size(), 1u);
    EXPECT_TRUE(model.errorMessage().isEmpty());
}

TEST_F(SampleBundles, AFailedBuildKeepsTheLastResultAndEndsItsWork) {
    const QString october = QString::fromStdString(sample.period("2026-10-01").id);
    model.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                 ExportPreset::generic(), QStringLiteral("kept"));
    ASSERT_TRUE(waitUntilIdle());
    // A copy, not a reference, so the comparison after the failed build is with the state from
    // before it.
    const auto kept = model.handOver().lastBundle();
    ASSERT_TRUE(kept.has_value());

    const QString august = QString::fromStdString(sample.period("2026-08-01").id);
    model.handOver().buildBundle(BundleScope::ofPeriod(august.toStdString()),
                                 ExportPreset::generic(), QStringLiteral("other"));
    ASSERT_TRUE(waitUntilIdle());
    // This refusal is found by the build itself, unlike the one for a period already being built,
    // so it's read after the wait.
    EXPECT_EQ(model.errorMessage(),
              QStringLiteral("August 2026 has nothing to hand over yet: approve some documents "
                             "first."));
    EXPECT_EQ(model.handOver().lastBundle()->record.id, kept->record.id);
    // Still the key of the good build: a failed one must not leave its own key "other" beside the
    // older result.
    EXPECT_EQ(model.handOver().lastBundleKey(), QStringLiteral("kept"));
    EXPECT_FALSE(model.handOver().buildingBundle(august));
}

TEST_F(SampleBundles, AReceivedCopyNeverBuildsABundle) {
    const QString october = QString::fromStdString(sample.period("2026-10-01").id);
    // From here on the model treats its store as a received copy. The build is then blocked before
    // any work is queued, so the checks need no wait.
    model.setBundleCopy(
        BundleCopyInfo{"bundle.zip", "00", StonebayOctober::now(), "Stone Bay", "October 2026"});
    model.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                 ExportPreset::generic(), QStringLiteral("copy"));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_TRUE(model.blocked().has_value());
    EXPECT_TRUE(model.handOver().bundles(october).empty());
}

TEST_F(SampleBundles, NoBundlesAndNoSupplementsWithoutAStore) {
    // A second model over a folder in which this test opens no store. The period id passed to it
    // comes from the sample's store, so it is well formed but has nothing behind it here.
    AppModel bare(sample_model::servicesIn(sample.folder.path() / "none", sample.clock));
    const QString october = QString::fromStdString(sample.period("2026-10-01").id);
    EXPECT_TRUE(bare.handOver().bundles(october).empty());
    EXPECT_EQ(bare.handOver().pendingSupplements(october), 0);
    bare.handOver().buildBundle(BundleScope::ofPeriod(october.toStdString()),
                                ExportPreset::generic(), std::nullopt);
    EXPECT_TRUE(bare.busy().isEmpty());
}

} // namespace bundle_build_test
} // namespace rz
