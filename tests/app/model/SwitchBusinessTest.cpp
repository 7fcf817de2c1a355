/*
 * Switches the model between two businesses of one store and checks what is reset: section,
 * search, selections, period and toast. Switching to the business already shown, or with no store
 * open, must leave things as they are.
 */
#include "Documents/DocumentsFacet.h"
#include "ModelOverStore.h"
#include "store/Business.h"

#include <gtest/gtest.h>

namespace rz {
namespace switch_business_test {

using model_over_store::ModelOverStore;

TEST(SwitchBusiness, ShowsTheOtherBusinessFromTheTopOfItsReviewQueueWithAToast) {
    ModelOverStore books;
    AppModel& model = books.model;
    const std::string sampleID = model.entity()->id;
    // Added straight to the store while the model is running. The tags in the name must reach the
    // toast unchanged.
    const EntityRecord added = Business::add(
        books.store(),
        {"Atelier <b>Deux</b>", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "fr"},
        ledger_books::now());

    // Leaves a search, another section and a selection behind, so the switch has something to
    // clear.
    model.documents().setSearch(QStringLiteral("taxi"));
    model.setSection(Section::ledger);
    model.setSelectedLibraryID(QStringLiteral("some document"));
    model.switchBusiness(QString::fromStdString(added.id));
    EXPECT_EQ(model.entity()->id, added.id);
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_TRUE(model.documents().search().isEmpty());
    EXPECT_TRUE(model.multiSelection().empty());
    EXPECT_TRUE(model.selectedLibraryID().isEmpty());
    EXPECT_TRUE(model.selectedReviewID().isEmpty()) << "the new business has nothing to review";
    EXPECT_EQ(model.toast(), QStringLiteral("Showing Atelier <b>Deux</b>"));

    // Back to the sample: its first open period and first review item.
    model.switchBusiness(QString::fromStdString(sampleID));
    EXPECT_EQ(model.entity()->id, sampleID);
    ASSERT_FALSE(model.periods().empty());
    // Takes the first open period in the model's own order, passing over any that come before it
    // with another status.
    const auto open =
        std::find_if(model.periods().begin(), model.periods().end(), [](const auto& period) {
            return period.status == PeriodRecord::Status::open;
        });
    ASSERT_NE(open, model.periods().end());
    EXPECT_EQ(model.selectedPeriodID().toStdString(), open->id);
    ASSERT_FALSE(model.review().empty());
    EXPECT_EQ(model.selectedReviewID().toStdString(), model.review().front().id());

    // The business already shown: nothing happens, not even a toast.
    model.setToast({});
    // The earlier switches ended on the review section with a toast. Ledger and an empty toast
    // differ from both, so a switch that did any of that work would be noticed.
    model.setSection(Section::ledger);
    model.switchBusiness(QString::fromStdString(sampleID));
    EXPECT_TRUE(model.toast().isEmpty());
    EXPECT_EQ(model.section(), Section::ledger);
}

TEST(SwitchBusiness, DoesNothingWithoutAStore) {
    AppModel model(model_over_store::testServices());
    model.switchBusiness(QStringLiteral("anything"));
    EXPECT_TRUE(model.toast().isEmpty());
    EXPECT_FALSE(model.entity().has_value());
}

} // namespace switch_business_test
} // namespace rz
