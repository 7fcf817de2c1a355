/*
 * Checks the two pure helpers behind the sources pane: the one that joins source names into a
 * single line, and the one that lists the sync intervals.
 */
#include "Shell/SourcesPane.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

// The kind matters to the result: a folder's name is split as a path, while other names are used
// whole.
SourceRecord namedSource(const char* name, SourceRecord::Kind kind = SourceRecord::Kind::imap) {
    SourceRecord source;
    source.kind = kind;
    source.displayName = name;
    return source;
}

TEST(SourcesPane, NamesAreJoinedInOrderOrSayNoneYet) {
    EXPECT_EQ(sources_pane::names({}), QStringLiteral("None yet"));
    EXPECT_EQ(sources_pane::names({namedSource("A"), namedSource("B"), namedSource("C")}),
              QStringLiteral("A, B, C"));
}

// A cut list still names each folder: its own name comes before its place.
TEST(SourcesPane, FoldersAreNamedBeforeWhereTheyLie) {
    // The path is split at its last slash: "inbox" comes first, then "~/Documents/scanner".
    EXPECT_EQ(sources_pane::names({namedSource("~/Documents/scanner/inbox", SourceRecord::Kind::folder),
                                   namedSource("books@example.com")}),
              QStringLiteral("inbox · ~/Documents/scanner, books@example.com"));
}

TEST(SourcesPane, IntervalsComeInTheirOrderWithOnlyOnRequestLast) {
    const QVariantList options = sources_pane::syncOptions();
    // Has to stop the test on failure, because the lines below index up to 4.
    ASSERT_EQ(options.size(), 5);
    EXPECT_EQ(options[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Every 5 minutes"));
    EXPECT_EQ(options[1].toMap()[QStringLiteral("value")].toLongLong(), 15);
    // Zero means no interval, so the list isn't in numeric order: this choice stands last.
    EXPECT_EQ(options[4].toMap()[QStringLiteral("value")].toLongLong(), 0);
    EXPECT_EQ(options[4].toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("Only when I click Sync now"));
}

} // namespace
} // namespace rz
