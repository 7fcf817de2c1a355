/*
 * Checks how RootChoice works out what the root view shows from the model's launch state, the app
 * lock and the current section, and when a language change makes it reload the model. The fixtures
 * build the preferences, the model, the language store and the presenter, then join presenter and
 * model with setModel. From there the tests write into one side and read the result from the
 * other. Signal counts depend on when each QSignalSpy was created, so the order of set-up and
 * spying matters.
 */
#include "Shell/RootChoice.h"

#include "Business/BusinessFacet.h"
#include "Sign/SigningFacet.h"
#include "app/model/AppModelFixture.h"
#include "app/support/ModelServices.h"
#include "core/Preferences.h"
#include "theme/LanguageStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace root_choice_test {

using model_services::servicesOver;

using namespace app_testing;

// A model without a store and the root view's presenter over it, following a
// language store of its own.
struct Root {
    // The model and the language store both take this object, so it must be declared before them:
    // members are initialised in declaration order.
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    AppModel model{servicesOver(preferences)};
    LanguageStore language{preferences, PlatformLanguages{{"en_GB"}, "GB"}};
    RootChoice choice{language};

    Root() { choice.setModel(&model); }
};

TEST(RootChoice, FollowsTheLaunchStateAndTheAppLockAsTheyChange) {
    Root root;
    QSignalSpy changed(&root.choice, &RootChoice::changed);
    EXPECT_EQ(root.choice.content(), RootContent::Main);

    root.choice.setLocked(true);
    EXPECT_EQ(root.choice.content(), RootContent::Lock);
    // The app lock is still set here, yet the launch state wins: a locked launch gives Unlock and
    // a setup launch gives Setup. Once the launch is ready the lock decides again, so Lock returns
    // below without another setLocked call.
    root.model.setLaunch(Launch::locked(QStringLiteral("/home/a/Books")));
    EXPECT_EQ(root.choice.content(), RootContent::Unlock);
    EXPECT_EQ(root.choice.unlockFolder(), QStringLiteral("/home/a/Books"));
    root.model.setLaunch(Launch::setup());
    EXPECT_EQ(root.choice.content(), RootContent::Setup);
    EXPECT_TRUE(root.choice.unlockFolder().isEmpty());
    root.model.setLaunch(Launch::ready());
    EXPECT_EQ(root.choice.content(), RootContent::Lock);
    root.choice.setLocked(false);
    EXPECT_EQ(root.choice.content(), RootContent::Main);
    // One signal for each write so far: Lock, Unlock, Setup, Lock, Main.
    EXPECT_EQ(changed.count(), 5);

    // Writing the same lock state again changes nothing.
    root.choice.setLocked(false);
    EXPECT_EQ(changed.count(), 5);
}

// A model with a store open and the root view's presenter over it.
struct OpenRoot {
    ModelFixture fixture;
    AppModel model{fixture.services()};
    LanguageStore language{fixture.preferences, PlatformLanguages{{"en_GB"}, "GB"}};
    RootChoice choice{language};

    OpenRoot() {
        // The store is opened before the presenter gets the model, so setModel has to pick up a
        // state that already exists.
        model.open(fixture.makeStore("Books"));
        choice.setModel(&model);
    }
};

// Without a store no section's screen shows, whatever the section: the
// window says there is no store and how to open one.
TEST(RootChoice, WithoutAStoreTheScreenSaysSo) {
    Root root;
    EXPECT_EQ(root.choice.screen(), SectionScreen::NoStore);
    root.model.setSection(Section::ledger);
    EXPECT_EQ(root.choice.screen(), SectionScreen::NoStore);

    OpenRoot open;
    ASSERT_NE(open.model.store(), nullptr);
    const QString documents = open.choice.screenKey();
    EXPECT_EQ(open.choice.screen(), SectionScreen::Documents);
    open.model.forgetStore();
    EXPECT_EQ(open.choice.screen(), SectionScreen::NoStore);
    EXPECT_NE(open.choice.screenKey(), documents);
}

TEST(RootChoice, BuildsTheScreenAfreshOnlyForAnotherSectionScreenOrSigningDocument) {
    OpenRoot root;
    ASSERT_NE(root.model.store(), nullptr);
    const QString documents = root.choice.screenKey();
    root.model.setSection(Section::library);
    // The starting section and the library share one key, so moving between them keeps the screen
    // that is already built.
    EXPECT_EQ(root.choice.screenKey(), documents);

    root.model.signing().setSigningDocumentID(QStringLiteral("doc-a"));
    root.model.setSection(Section::sign);
    const QString signingA = root.choice.screenKey();
    EXPECT_EQ(root.choice.screen(), SectionScreen::Sign);
    root.model.signing().setSigningDocumentID(QStringLiteral("doc-b"));
    // The section is still sign; the signing document alone makes the key differ.
    EXPECT_NE(root.choice.screenKey(), signingA);
    EXPECT_NE(root.choice.screenKey(), documents);

    root.model.setSection(Section::invoices);
    const QString income = root.choice.screenKey();
    root.model.setSection(Section::payouts);
    EXPECT_EQ(root.choice.screenKey(), income);
}

TEST(RootChoice, ClosingTheBundleSheetLeavesNoBundleWaiting) {
    Root root;
    root.model.business().setOpeningBundle(QStringLiteral("/home/a/March.rzbundle"));
    EXPECT_EQ(root.choice.openingBundle(), QStringLiteral("/home/a/March.rzbundle"));

    // The presenter holds no separate answer: closing the sheet has to empty the field in the
    // model, or the same bundle would still be waiting.
    root.choice.bundleSheetClosed();
    EXPECT_TRUE(root.model.business().openingBundle().isEmpty());
    EXPECT_TRUE(root.choice.openingBundle().isEmpty());
}

TEST(RootChoice, ALanguageChangeReloadsTheModelOnlyWhileTheMainContentShows) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_NE(model.store(), nullptr);
    LanguageStore language{fixture.preferences, PlatformLanguages{{"en_GB"}, "GB"}};
    RootChoice choice{language};
    choice.setModel(&model);
    // Created after open and setModel, so revisions they cause are not counted.
    QSignalSpy reloads(&model, &AppModel::revisionChanged);

    language.chooseLanguage(QStringLiteral("fr"));
    EXPECT_EQ(reloads.count(), 1);
    // The system's language is English here: a new choice, the same code.
    language.chooseLanguage(QStringLiteral("en"));
    EXPECT_EQ(reloads.count(), 2);
    // With en_GB as the platform language, "system" resolves to the "en" already in use, so the
    // count stays at 2.
    language.chooseLanguage(QStringLiteral("system"));
    EXPECT_EQ(reloads.count(), 2);

    choice.setLocked(true);
    language.chooseLanguage(QStringLiteral("ar"));
    // Unlocking does not make up for the change to "ar" made under the lock: the count is still 2
    // at the end.
    choice.setLocked(false);
    model.setLaunch(Launch::setup());
    language.chooseLanguage(QStringLiteral("fr"));
    EXPECT_EQ(reloads.count(), 2);
}

} // namespace root_choice_test
} // namespace rz
