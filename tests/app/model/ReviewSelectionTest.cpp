/*
 * Checks how documents are selected and looked up across the review queue and the library, how
 * saved searches are deleted and brought back, and how the marks in a search snippet become HTML.
 * Apart from the snippet test, which needs no model, the tests drive a SampleModel of their own
 * through its facets and read the result back from the model. Saved searches are written straight
 * to the store, so a reload() has to follow before the model is asked for them. Deletions go onto
 * the sample's undo stack, which the tests then step and inspect.
 */
#include "Documents/DocumentsFacet.h"
#include "SampleModel.h"
#include "model/SearchMark.h"

#include <QUndoStack>
#include <gtest/gtest.h>

namespace rz {
namespace review_selection_test {

using sample_model::SampleModel;

// Sets nothing but id and vendor. All items of one call share the vendor, so it can serve as a
// label for the list an item came from.
AppModel::ReviewItems itemsNamed(std::initializer_list<const char*> ids, const char* vendor) {
    AppModel::ReviewItems items;
    for (const char* id : ids) {
        ReviewItem item;
        item.document.id = id;
        item.vendor = vendor;
        items.push_back(item);
    }
    return items;
}

TEST(ReviewSelection, EveryClickEndsAFieldEdit) {
    SampleModel sample;
    AppModel& model = sample.model;
    const auto items = itemsNamed({"a", "b", "c"}, "Acme");
    using M = Qt::KeyboardModifier;
    for (const Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{M::ControlModifier},
          Qt::KeyboardModifiers{M::ShiftModifier}, M::ControlModifier | M::ShiftModifier}) {
        // The starting state is rebuilt for each modifier combination, because the click before it
        // changed it. Without setEditing(true) in every round, the later rounds would start with
        // no edit open and pass without testing anything.
        model.setSelectedReviewID(QStringLiteral("a"));
        model.setMultiSelection({});
        model.setEditing(true);
        model.documents().click(QStringLiteral("c"), items, keys);
        EXPECT_FALSE(model.editing()) << "modifiers " << keys.toInt();
    }
    // A Ctrl-click on the selected document alone puts it in and takes it
    // out again.
    model.setSelectedReviewID(QStringLiteral("a"));
    model.setMultiSelection({});
    model.documents().click(QStringLiteral("a"), items, Qt::ControlModifier);
    EXPECT_TRUE(model.multiSelection().isEmpty());
    EXPECT_EQ(model.selectedReviewID(), QStringLiteral("a"));
}

TEST(ReviewSelection, AnItemIsLookedUpInTheQueueBeforeTheLibrary) {
    SampleModel sample;
    AppModel& model = sample.model;
    // "both" stands second in the library and first in the queue under different vendors, so the
    // vendor found shows which list answered.
    model.setReview(itemsNamed({"both", "queued"}, "From the queue"));
    model.documents().setLibrary(itemsNamed({"filed", "both"}, "From the library"));
    struct Case {
        const char* id;
        std::optional<std::string> vendor;
    };
    for (const Case& c : {Case{"both", "From the queue"}, Case{"queued", "From the queue"},
                          Case{"filed", "From the library"}, Case{"neither", std::nullopt}}) {
        const auto found = model.item(QString::fromUtf8(c.id));
        // Mapping the result to an optional vendor lets one comparison cover a wrong list and a
        // missing item: for "neither" both sides are nullopt.
        EXPECT_EQ(found ? std::optional(found->vendor) : std::nullopt, c.vendor) << c.id;
        if (found) {
            EXPECT_EQ(found->id(), c.id);
        }
    }
}

class SavedSearchDeletion : public ::testing::Test {
protected:
    // Keeps order and duplicates, so a comparison also shows where an entry was put back.
    std::vector<std::string> savedIDs() const {
        std::vector<std::string> ids;
        for (const auto& saved : sample.model.documents().savedSearches()) {
            ids.push_back(saved.id);
        }
        return ids;
    }
    // Bypasses the facet, so the undo stack stays empty and a later canUndo() speaks for the
    // deletion alone.
    void store(const std::vector<Search::Saved>& list) {
        Search(sample.store()).setSaved(list, sample.clock->now());
        sample.model.reload();
    }

    SampleModel sample;
};

TEST_F(SavedSearchDeletion, UndoPutsBackTheWholeListAsItWasAndOffersNoRedo) {
    // The id A is used twice on purpose. Deleting it takes out positions 0 and 2, and undo must
    // return A, B, A, C, which putting back a single entry could not do.
    store({{"A", "Hosting", "hosting"}, {"B", "Rent", "rent"}, {"A", "Hosting again", "hosting 2"},
           {"C", "Fuel", "fuel"}});
    const auto revision = sample.model.revision();
    sample.model.documents().deleteSaved(QStringLiteral("A"));
    EXPECT_EQ(savedIDs(), (std::vector<std::string>{"B", "C"})) << "every entry with that id goes";
    EXPECT_GT(sample.model.revision(), revision) << "the deletion reloads";
    EXPECT_TRUE(sample.model.toast().isEmpty());
    ASSERT_TRUE(sample.undo.canUndo());
    EXPECT_EQ(sample.undo.undoText(), QStringLiteral("Delete Search"));

    // A search saved after the deletion is lost by its undo.
    sample.model.documents().setSearch(QStringLiteral("saved meanwhile"));
    sample.model.documents().saveCurrentSearch();
    // B, C and the search just saved. The undo below replaces all three with the four stored at
    // the start.
    ASSERT_EQ(savedIDs().size(), 3u);

    const auto beforeUndo = sample.model.revision();
    sample.undo.undo();
    EXPECT_EQ(savedIDs(), (std::vector<std::string>{"A", "B", "A", "C"}));
    EXPECT_EQ(sample.model.documents().savedSearches()[2].name, "Hosting again");
    EXPECT_GT(sample.model.revision(), beforeUndo) << "the undo reloads";
    EXPECT_FALSE(sample.undo.canRedo()) << "a deletion taken back is not done again";
}

TEST_F(SavedSearchDeletion, TheStartingSearchesShowUntilTheLastIsDeleted) {
    const auto starting = savedIDs();
    ASSERT_FALSE(starting.empty()) << "nothing stored yet: the starting list";
    // Loops over a copy of the ids taken beforehand, since the model's own list shrinks with each
    // deletion.
    for (const std::string& id : starting) {
        sample.model.documents().deleteSaved(QString::fromStdString(id));
    }
    EXPECT_TRUE(savedIDs().empty()) << "an empty stored list stays empty";
    sample.undo.undo();
    // One undo takes back only the last deletion, and the list held a single entry just before it.
    EXPECT_EQ(savedIDs(), std::vector<std::string>{starting.back()});
}

TEST_F(SavedSearchDeletion, AnUnknownIdOrNoStoreChangesNothing) {
    store({{"A", "Hosting", "hosting"}});
    sample.model.documents().deleteSaved(QStringLiteral("Z"));
    EXPECT_EQ(savedIDs(), std::vector<std::string>{"A"});
    EXPECT_FALSE(sample.undo.canUndo());
    sample.model.setStore(nullptr);
    // Without a store the list reads as empty, and even an id that was stored a moment ago leaves
    // no undo step.
    sample.model.documents().deleteSaved(QStringLiteral("A"));
    EXPECT_TRUE(sample.model.documents().savedSearches().empty());
    EXPECT_FALSE(sample.undo.canUndo());
}

TEST(ReviewSnippets, HitsAreEmphasisedByWeightAndOutsideTextStaysText) {
    // Square brackets mark the hits and are removed, while everything else is escaped, so the <b>
    // in the text shows as typed. The empty pair [] produces no span, which leaves two spaces
    // after "for". The ampersand inside a hit is escaped as well.
    const auto html = SearchMark::emphasizedHtml(
        DocumentsFacet::snippet(QStringLiteral("…<b>paid</b> [Acme] for [] [hosting & care]")),
        QStringLiteral("#222222"));
    EXPECT_EQ(html.toStdString(),
              "…&lt;b&gt;paid&lt;/b&gt; <span style=\"font-weight:600;color:#222222\">Acme</span> "
              "for  <span style=\"font-weight:600;color:#222222\">hosting &amp; care</span>");
}

} // namespace review_selection_test
} // namespace rz
