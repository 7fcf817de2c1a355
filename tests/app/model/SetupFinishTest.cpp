/*
 * Drives the end of the setup assistant through an AppModel and checks what it leaves on disk and
 * in the model. The tests build a ModelFixture, open a store or do without one, call finishSetup
 * with the skipped steps, and then look at the manifest, the launch state, the section, the
 * selected review and the tutorial. The tutorial has two sides: a pending mark kept with the
 * store, and a running tutorial held by the setup facet, which ends when the model leaves that
 * store.
 */
#include "AppModelFixture.h"
#include "Setup/SetupFacet.h"
#include "income/ReviewTutorial.h"
#include "store/StoreManifest.h"

namespace rz {
namespace {

using namespace app_testing;

TEST(SetupFinish, RecordsTheOnboardingPlansTheTutorialAndOpensTheReviewQueue) {
    ModelFixture fixture;
    std::string first;
    const auto folder = fixture.makeStore("Books", [&](Store& store, const EntityRecord& entity) {
        // makeStore hands back the folder, so the document's id leaves the lambda through this
        // captured string, to be compared with the selected review later.
        first = addDocument(store, entity, 1, DocumentRecord::Kind::invoice,
                            DocumentRecord::OriginKind::manual);
    });
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_NE(model.store(), nullptr);
    model.setLaunch(Launch::setup());
    // Starting in the ledger makes the later check on the review section prove that finishSetup
    // moved there.
    model.setSection(Section::ledger);

    model.setup().finishSetup({"source", "scan"});

    const auto manifest = StoreManifest::read(folder / "manifest.json");
    ASSERT_TRUE(manifest.onboarding.has_value());
    EXPECT_EQ(manifest.onboarding->skippedSteps, (std::vector<std::string>{"source", "scan"}));
    EXPECT_EQ(manifest.onboarding->completedAt, fixedNow());
    EXPECT_TRUE(ReviewTutorial::isPending(*model.store()));
    EXPECT_EQ(model.launch(), Launch::ready());
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.selectedReviewID().toStdString(), first);
}

TEST(SetupFinish, AManifestThatCannotBeWrittenStillEndsSetupOverTheReviewQueue) {
    ModelFixture fixture;
    std::string first;
    const auto folder = fixture.makeStore("Books", [&](Store& store, const EntityRecord& entity) {
        first = addDocument(store, entity, 1, DocumentRecord::Kind::invoice,
                            DocumentRecord::OriginKind::manual);
    });
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_NE(model.store(), nullptr);
    model.setLaunch(Launch::setup());
    // A folder where the manifest should be: neither read nor replaced.
    std::filesystem::rename(folder / "manifest.json", folder / "manifest.kept");
    std::filesystem::create_directory(folder / "manifest.json");

    model.setup().finishSetup({"accountant"});

    // The failed manifest write stays silent: no error message is raised, and the steps that
    // follow it still run.
    EXPECT_TRUE(model.errorMessage().isEmpty()) << model.errorMessage().toStdString();
    EXPECT_EQ(model.launch(), Launch::ready());
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.selectedReviewID().toStdString(), first);
    EXPECT_TRUE(ReviewTutorial::isPending(*model.store())) << "the tutorial is still planned";
    EXPECT_TRUE(model.setup().tutorial().has_value()) << "and it starts";
    // The folder has to go first, since a file can't be renamed over a directory. The manifest put
    // back still has no onboarding entry, so finishSetup recorded it nowhere else under that name.
    std::filesystem::remove(folder / "manifest.json");
    std::filesystem::rename(folder / "manifest.kept", folder / "manifest.json");
    EXPECT_FALSE(StoreManifest::read(folder / "manifest.json").onboarding.has_value());
}

TEST(SetupFinish, WithoutAStoreItStillLeavesTheAssistantForAnEmptyReviewQueue) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setLaunch(Launch::setup());
    model.setSection(Section::library);
    // An id left from earlier, with no store behind it, must be cleared and not carried into the
    // empty queue.
    model.setSelectedReviewID(QStringLiteral("gone"));

    model.setup().finishSetup({});

    EXPECT_EQ(model.launch(), Launch::ready());
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_TRUE(model.selectedReviewID().isEmpty());
    EXPECT_FALSE(model.setup().tutorial().has_value());
}

TEST(SetupFinish, AStoreThatWasSetUpOpensWithoutTheAssistantNextTime) {
    ModelFixture fixture;
    const auto folder = fixture.home.path() / "Unfinished";
    // Made, but the assistant never reached its end: no business yet.
    Store::open(folder, fixture.keyring, store_test::computer(), fixedNow());
    fixture.preferences->setValue("Rizozazez.lastStoreFolder", folder.string());
    {
        // The block destroys this model before the next one is built, so the second launch can
        // rely only on what the fixture and the disk have kept.
        AppModel model(fixture.services());
        model.openOnLaunch();
        EXPECT_EQ(model.launch().kind, Launch::Kind::setup);
        model.setup().finishSetup({"accountant"});
    }
    AppModel again(fixture.services());
    again.openOnLaunch();
    EXPECT_EQ(again.launch(), Launch::ready());
    EXPECT_NE(again.store(), nullptr);
}

} // namespace
} // namespace rz

namespace rz {
namespace {

using namespace app_testing;

TEST(SetupFinish, TheTutorialGoesWithTheStoreItWasPlannedOver) {
    ModelFixture fixture;
    // Both stores get an invoice, so the missing tutorial in the second one can't be put down to
    // an empty review queue.
    const auto fill = [](Store& store, const EntityRecord& entity) {
        addDocument(store, entity, 1, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::manual);
    };
    const auto first = fixture.makeStore("Books", fill);
    const auto second = fixture.makeStore("Other books", fill);
    AppModel model(fixture.services());
    model.open(first);
    model.setup().finishSetup({});
    ASSERT_TRUE(model.setup().tutorial().has_value());

    model.open(second);
    EXPECT_FALSE(model.setup().tutorial().has_value());

    model.open(first);
    // finishSetup isn't called again here: the tutorial returns because the first store still
    // carries its pending mark.
    model.setup().startTutorialIfPending();
    ASSERT_TRUE(model.setup().tutorial().has_value());
    model.forgetStore();
    EXPECT_FALSE(model.setup().tutorial().has_value());
}

} // namespace
} // namespace rz
