/*
 * Checks the key that stands for a bundle's content: equal for equal input within one run,
 * different when the scope, a choice that affects content, or the entries change, and different
 * again in another run of the program. The first test compares keys directly; the second starts
 * this test program twice as a child and compares what the children print.
 */
#include "HandOver/HandOverFacet.h"
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <gtest/gtest.h>

namespace rz::bundle_key_test {
namespace {

// Sets just the id and the time of last update, in milliseconds; other fields keep their defaults.
DocumentRecord entry(const char* id, std::int64_t updated) {
    DocumentRecord record;
    record.id = id;
    record.updatedAt = Instant(std::chrono::milliseconds(updated));
    return record;
}

const BundleScope october = BundleScope::ofPeriod("period-2026-10");
const std::vector<DocumentRecord> entries = {entry("a", 1000), entry("b", 2000)};

// The child run of `keys_differ_between_runs` prints its key and stops.
constexpr const char* childVariable = "RZ_BUNDLE_KEY_CHILD";

} // namespace

TEST(BundleKey, follows_the_choices_and_the_entries_and_nothing_else) {
    const BundleOptions options;
    const QString key = HandOverFacet::bundleKey(october, options, entries);
    EXPECT_EQ(HandOverFacet::bundleKey(october, options, entries), key);

    // What leaves the bundle's content as it is leaves the key as it is.
    BundleOptions unseen = options;
    // These three are changed together, so a failure here doesn't tell which of them reached the
    // key.
    unseen.warnBytes = 5;
    unseen.timeZone = "Africa/Casablanca";
    unseen.appVersion = "9.9";
    EXPECT_EQ(HandOverFacet::bundleKey(october, unseen, entries), key);

    // Each choice that changes the content, and the entries' order, count.
    const std::vector<BundleOptions> others = [&] {
        // Six copies of the defaults, each with one field changed, so the index printed on failure
        // names the choice the key missed. A new option that affects the content needs its own
        // copy here.
        std::vector<BundleOptions> changed(6, options);
        changed[0].includeXLSX = false;
        changed[1].includeOriginals = false;
        changed[2].includeEInvoices = false;
        changed[3].includeAllOriginals = true;
        changed[4].splitBytes = 10'000'000;
        changed[5].namedPreset = std::make_pair(std::string("p1"), std::string("Monthly"));
        return changed;
    }();
    for (std::size_t index = 0; index < others.size(); ++index) {
        EXPECT_NE(HandOverFacet::bundleKey(october, others[index], entries), key) << index;
    }
    EXPECT_NE(HandOverFacet::bundleKey(october, options, {entries[1], entries[0]}), key);
    // One millisecond on a single entry, 2000 to 2001, is enough to change the key.
    EXPECT_NE(HandOverFacet::bundleKey(october, options, {entry("a", 1000), entry("b", 2001)}),
              key);
    EXPECT_NE(
        HandOverFacet::bundleKey(BundleScope::ofSupplement("period-2026-10"), options, entries),
        key);
}

// The key is seeded per run, so two runs of the program never agree on it.
TEST(BundleKey, keys_differ_between_runs) {
    // In the child this same test takes the short way: it prints the key and returns, so a child
    // never starts children of its own.
    if (qEnvironmentVariableIsSet(childVariable)) {
        std::printf(
            "KEY=%s\n",
            HandOverFacet::bundleKey(october, BundleOptions(), entries).toStdString().c_str());
        return;
    }
    auto run = [] {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // The filter must match this test's suite and name exactly; after a rename the child would
        // run nothing and print no key.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=BundleKey.keys_differ_between_runs")});
        EXPECT_TRUE(child.waitForFinished(60'000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const qsizetype at = out.indexOf(QStringLiteral("KEY="));
        // GoogleTest prints lines of its own around the key, so the text is cut from just after
        // the four characters "KEY=" to the end of that line. No marker gives an empty string.
        return at < 0 ? QString() : out.mid(at + 4).section(QLatin1Char('\n'), 0, 0);
    };
    const QString first = run();
    const QString second = run();
    // Both keys must be there: one empty and one real key would also differ, and the comparison
    // would pass.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
}

} // namespace rz::bundle_key_test
