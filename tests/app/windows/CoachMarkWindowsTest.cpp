#include "Documents/DocumentsFacet.h"
#include "ProgramWindows.h"
#include "Setup/SetupFacet.h"
#include "income/ReviewTutorial.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// Puts the language, the look and the window back after a series.
auto putBackAfterwards() {
    const int attached = windows->notifierAttached;
    return qScopeGuard([attached] {
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
}

QQuickWindow* windowIn(const WindowShot& look) {
    ThemeStore::shared().choose(look.skin);
    ThemeStore::shared().choose(look.appearance);
    if (LanguageStore::shared().choice() != look.language) {
        LanguageStore::shared().choose(look.language);
        return reopenedMainWindow();
    }
    return mainWindow();
}

// A picture of a step: which step, or the card while another section shows.
struct StepShot {
    std::size_t step;
    bool elsewhere;
    WindowShot look;
};

} // namespace

// The tutorial over the sample's review queue: each step the sample's plan
// has, and the card while the library shows, in both skins, light and dark,
// in English, French and Arabic.
TEST(CoachMarkWindows, EachStepOfTheSamplesTutorialIsDrawnOverTheDocumentsScreen) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    ASSERT_NE(model.store(), nullptr);
    const auto restore = putBackAfterwards();
    const auto done = qScopeGuard([&] {
        // Done, so that no later picture of the screen starts it again.
        model.setup().endTutorial(false);
        model.setToast({});
        model.go(Section::review);
    });

    ReviewTutorial::markPending(*model.store(), windows->sample->clock->now());
    model.go(Section::review);
    model.setup().startTutorialIfPending();
    ASSERT_TRUE(model.setup().tutorial());
    const auto steps = model.setup().tutorial()->steps;
    ASSERT_FALSE(steps.empty());

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const StepShot& shot : {
             StepShot{0, false, {Skin::paper, light, UILanguage::en, "coach-step-1-paper-light"}},
             StepShot{0, false, {Skin::glass, dark, UILanguage::en, "coach-step-1-glass-dark"}},
             StepShot{
                 0, false, {Skin::paper, dark, UILanguage::fr, "coach-step-1-paper-dark-french"}},
             StepShot{
                 0, false, {Skin::glass, light, UILanguage::ar, "coach-step-1-glass-light-arabic"}},
             StepShot{1, false, {Skin::glass, light, UILanguage::en, "coach-step-2-glass-light"}},
             StepShot{
                 1, false, {Skin::paper, dark, UILanguage::ar, "coach-step-2-paper-dark-arabic"}},
             StepShot{
                 2, false, {Skin::paper, light, UILanguage::fr, "coach-step-3-paper-light-french"}},
             StepShot{2, false, {Skin::glass, dark, UILanguage::en, "coach-step-3-glass-dark"}},
             StepShot{0, true, {Skin::paper, light, UILanguage::en, "coach-elsewhere-paper-light"}},
             StepShot{
                 0, true, {Skin::glass, dark, UILanguage::ar, "coach-elsewhere-glass-dark-arabic"}},
         }) {
        if (shot.step >= steps.size()) {
            continue;
        }
        SCOPED_TRACE(shot.look.name);
        model.setup().setTutorial(TutorialState{steps, static_cast<std::int64_t>(shot.step)});
        model.go(Section::review);
        model.setSelectedReviewID(QString::fromStdString(steps[shot.step].documentID));
        if (shot.elsewhere) {
            model.documents().showLibrary(std::nullopt);
        }
        QQuickWindow* window = windowIn(shot.look);
        ASSERT_NE(window, nullptr);
        const QImage image = shoot(window, QString::fromLatin1(shot.look.name));
        EXPECT_FALSE(image.isNull());
    }
}

// The card that stands in the review queue when setup is done and nothing
// came yet, over a store of its own with one paused mailbox reading from
// the summer, in both skins, light and dark, in English, French and Arabic.
TEST(CoachMarkWindows, TheNothingFoundCardIsDrawnInAnEmptyReviewQueue) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    // Outlives the store made in it, which stays open until the sample is
    // back.
    testing::TemporaryFolder home;
    const auto restore = putBackAfterwards();
    const auto backToSample = qScopeGuard([&] {
        model.openSample(false);
        model.go(Section::review);
    });

    const auto folder = home.path() / "Books";
    const Instant now = windows->sample->clock->now();
    auto store = Business::create(folder,
                                  {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false,
                                   std::nullopt, 1, "en"},
                                  model.services().keyring, store_test::computer(), now)
                     .first;
    store->writer().write([&](Connection& db) {
        const auto entity = store->activeEntity(db);
        auto mailbox = SourceRecord::create(
            "0190a000-0000-7000-8000-000000000001", entity->id, SourceRecord::Kind::imap,
            "ana@example.org · imap.example.org", std::nullopt, std::nullopt, now);
        mailbox.host = "imap.example.org";
        mailbox.username = "ana@example.org";
        mailbox.auth = "password";
        mailbox.provider = "generic";
        mailbox.enabled = false;
        mailbox.sinceDate = LocalDate::make(2026, 7, 1);
        Record::insert(db, mailbox);
    });
    ReviewTutorial::markPending(*store, now);
    model.attach(store, folder);
    model.go(Section::review);
    ASSERT_TRUE(model.review().empty());
    ASSERT_TRUE(model.setup().nothingFoundYet(now));

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const WindowShot& look : {
             WindowShot{Skin::paper, light, UILanguage::en, "nothing-found-paper-light"},
             WindowShot{Skin::glass, dark, UILanguage::en, "nothing-found-glass-dark"},
             WindowShot{Skin::glass, light, UILanguage::fr, "nothing-found-glass-light-french"},
             WindowShot{Skin::paper, dark, UILanguage::ar, "nothing-found-paper-dark-arabic"},
         }) {
        SCOPED_TRACE(look.name);
        QQuickWindow* window = windowIn(look);
        ASSERT_NE(window, nullptr);
        const QImage image = shoot(window, QString::fromLatin1(look.name));
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
