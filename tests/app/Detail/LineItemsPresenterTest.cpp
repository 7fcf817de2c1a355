#include "Detail/LineItemsPresenter.h"

#include "Detail/DetailFacet.h"
#include "DetailExtrasBooks.h"
#include "Documents/DocumentsFacet.h"

#include <QVariantMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace line_items_presenter_test {

using namespace detail_extras_books;

QStringList cellsOfKind(const QVariantList& cells, const char* kind) {
    QStringList texts;
    for (const auto& cell : cells) {
        const auto map = cell.toMap();
        if (map.value(QStringLiteral("kind")).toString() == QLatin1String(kind)) {
            texts << map.value(QStringLiteral("text")).toString();
        }
    }
    return texts;
}

// The sample's first document with a net that may still be edited, given
// seven lines that miss its net by two cents.
struct SevenLines {
    SevenLines() {
        auto items = sample.model.review();
        items.insert(items.end(), sample.model.documents().library().begin(),
                     sample.model.documents().library().end());
        const auto item = std::find_if(items.begin(), items.end(), [](const ReviewItem& each) {
            return each.document.netMinor && each.document.currency && !each.document.frozen;
        });
        EXPECT_NE(item, items.end());
        id = item->id();
        net = *item->document.netMinor;
        std::vector<std::int64_t> amounts(6, 100);
        amounts.push_back(net + 2 - 600);
        recordLines(sample, id, amounts);
        section.setModel(&sample.model);
        section.setDocumentID(q(id));
    }

    InterfaceIn english{"en"};
    ModelOverStore sample;
    std::string id;
    std::int64_t net = 0;
    LineItemsPresenter section;
};

// Collapsed, the table holds the header and six rows; the toggle shows the
// seventh and the heading counts seven either way.
TEST(LineItemsSection, SevenLinesCollapseToSixUntilToggled) {
    SevenLines lines;
    auto& section = lines.section;
    ASSERT_TRUE(section.hasLines());
    EXPECT_EQ(section.columnCount(), 2);
    EXPECT_EQ(cellsOfKind(section.cells(), "head"),
              (QStringList{QStringLiteral("Description"), QStringLiteral("Amount")}));
    EXPECT_EQ(cellsOfKind(section.cells(), "description").size(), 6);
    EXPECT_EQ(cellsOfKind(section.cells(), "rule").size(), 6);
    EXPECT_TRUE(section.collapses());
    EXPECT_EQ(section.toggleTitle(), QStringLiteral("Show all 7 lines"));
    EXPECT_EQ(section.heading(), QStringLiteral("Lines · 7"));

    section.toggle();
    EXPECT_EQ(cellsOfKind(section.cells(), "description").last(), QStringLiteral("Line 7"));
    EXPECT_EQ(section.toggleTitle(), QStringLiteral("Show fewer"));
    EXPECT_EQ(section.heading(), QStringLiteral("Lines · 7"));
}

// The sentence follows the stored net: once the reviewer corrects the net
// to what the lines come to, the reload takes the sentence away.
TEST(LineItemsSection, TheSentenceFollowsAnEditOfTheNet) {
    SevenLines lines;
    auto& section = lines.section;
    EXPECT_TRUE(section.mismatch().startsWith(QStringLiteral("The lines add up to ")))
        << section.mismatch().toStdString();
    EXPECT_TRUE(section.mismatch().contains(QStringLiteral(", not the net of ")))
        << section.mismatch().toStdString();

    const auto sum = lines.net + 2;
    lines.sample.model.detail().saveDrafts(
        q(lines.id), {{"net", std::to_string(sum / 100) + "." + (sum % 100 < 10 ? "0" : "") +
                                  std::to_string(sum % 100)}});
    ASSERT_FALSE(lines.sample.model.blocked()) << lines.sample.model.blocked()->message.toStdString();
    EXPECT_EQ(section.mismatch(), QString());
}

// Another document starts collapsed; one without lines shows nothing.
TEST(LineItemsSection, AnotherDocumentStartsAfresh) {
    SevenLines lines;
    auto& section = lines.section;
    section.setExpanded(true);
    const auto& review = lines.sample.model.review();
    const auto other = std::find_if(review.begin(), review.end(),
                                    [&](const ReviewItem& item) { return item.id() != lines.id; });
    ASSERT_NE(other, review.end());
    section.setDocumentID(q(other->id()));
    EXPECT_FALSE(section.expanded());
    EXPECT_FALSE(section.hasLines());
    EXPECT_EQ(section.mismatch(), QString());

    section.setDocumentID(q(lines.id));
    EXPECT_FALSE(section.expanded());
    EXPECT_EQ(cellsOfKind(section.cells(), "description").size(), 6);

    lines.sample.model.setStore({});
    EXPECT_FALSE(section.hasLines());
}

} // namespace line_items_presenter_test
} // namespace rz
