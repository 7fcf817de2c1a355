/*
 * Checks two helpers of the sources pane: the joined line of source names and the list of sync
 * intervals.
 */
#include "shell/SourcesPane.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

SourceRecord namedSource(const char* name) {
    SourceRecord source;
    source.displayName = name;
    return source;
}

TEST(SourcesPane, NamesAreJoinedInOrderOrSayNoneYet) {
    // An empty list gives a phrase of its own and not an empty string.
    EXPECT_EQ(sources_pane::names({}), QStringLiteral("None yet"));
    EXPECT_EQ(sources_pane::names({namedSource("A"), namedSource("B"), namedSource("C")}),
              QStringLiteral("A, B, C"));
}

TEST(SourcesPane, IntervalsComeInTheirOrderWithOnlyOnRequestLast) {
    const QVariantList options = sources_pane::syncOptions();
    // Stops on a wrong count, since the lines below index up to 4.
    ASSERT_EQ(options.size(), 5);
    EXPECT_EQ(options[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Every 5 minutes"));
    EXPECT_EQ(options[1].toMap()[QStringLiteral("value")].toLongLong(), 15);
    // Zero is the value paired with syncing on request only, and it comes last although it is the
    // smallest.
    EXPECT_EQ(options[4].toMap()[QStringLiteral("value")].toLongLong(), 0);
    EXPECT_EQ(options[4].toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("Only when I click Sync now"));
}

} // namespace
} // namespace rz
