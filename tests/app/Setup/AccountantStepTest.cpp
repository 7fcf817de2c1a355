/*
 * Checks the setup step that asks for the accountant and the last step, which sums up the first
 * scan. Two tests call plain functions with fixed values. The third attaches a DoneSummary to a
 * model over a seeded store, and processes pending events before it reads the summary, both after
 * opening the store and after forgetting it.
 */
#include "Setup/AccountantStep.h"

#include "app/model/AppModelFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz {
namespace accountant_step_test {

using namespace app_testing;

TEST(AccountantStep, ContinueNeedsANameAndAnAddressWithAnAtSign) {
    // The name is trimmed before it is judged, so spaces and a tab count as empty while " Claire "
    // passes. The address needs only an at sign, and "@" alone is enough.
    const struct {
        const char* name;
        QString accountant;
        QString email;
        bool enabled;
    } cases[] = {
        {"both empty", {}, {}, false},
        {"a name of spaces and tabs", QStringLiteral(" \t "), QStringLiteral("a@b.fr"), false},
        {"an address without an at sign", QStringLiteral("Claire"), QStringLiteral("claire.fr"),
         false},
        {"a name and an address", QStringLiteral(" Claire "), QStringLiteral("claire@cabinet.fr"),
         true},
        {"any at sign will do", QStringLiteral("Claire"), QStringLiteral("@"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accountant_step::canContinue(c.accountant, c.email), c.enabled) << c.name;
    }
}

TEST(AccountantStep, TheLastStepNamesTheBusinessAndCountsWhatWasFound) {
    EXPECT_EQ(accountant_step::doneTitle(std::string("Atelier Nord")),
              QStringLiteral("Atelier Nord is set up."));
    // Without a name the title falls back to a general wording.
    EXPECT_EQ(accountant_step::doneTitle(std::nullopt), QStringLiteral("Your business is set up."));
    EXPECT_EQ(accountant_step::doneText({.documents = 1, .review = 0}),
              QStringLiteral("1 documents found · 0 need review. Approve each one and it goes in "
                             "the ledger; at the end of the month, hand it to your accountant."));
}

// The last step reads the first scan's counts of the model: every
// business's documents, the rejected ones left out.
TEST(AccountantStep, TheLastStepCountsEveryBusinessAndLeavesOutRejectedDocuments) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        using Kind = DocumentRecord::Kind;
        using Origin = DocumentRecord::OriginKind;
        using Status = DocumentRecord::Status;
        // Five documents are added in all. One is rejected, which leaves 4 found; of those, 2 here
        // and 1 in the other business need review, which makes 3. The archived one counts as found
        // but not as waiting.
        addDocument(store, entity, 1, Kind::invoice, Origin::folder, Status::needsReview);
        addDocument(store, entity, 2, Kind::invoice, Origin::folder, Status::needsReview);
        addDocument(store, entity, 3, Kind::invoice, Origin::folder, Status::archived);
        addDocument(store, entity, 4, Kind::invoice, Origin::folder, Status::rejected);
        // The second business makes the difference visible: counting the first one alone would
        // give 3 found and 2 to review.
        const EntityRecord other = Business::add(
            store,
            {"Maison Sud", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
            fixedNow());
        addDocument(store, other, 5, Kind::receipt, Origin::folder, Status::needsReview);
    });
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_NE(model.store(), nullptr);
    DoneSummary summary;
    summary.setModel(&model);
    QCoreApplication::processEvents();
    EXPECT_TRUE(summary.text().startsWith(QStringLiteral("4 documents found · 3 need review.")))
        << summary.text().toStdString();
    // The counts cover both businesses, but the title names just the model's current one.
    EXPECT_EQ(summary.title(), QString::fromStdString(model.entity()->name + " is set up."));

    // Without a store the counts read 0, and no business is named.
    model.forgetStore();
    QCoreApplication::processEvents();
    EXPECT_TRUE(summary.text().startsWith(QStringLiteral("0 documents found · 0 need review.")))
        << summary.text().toStdString();
}

} // namespace accountant_step_test
} // namespace rz
