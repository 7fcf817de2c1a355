#include "Shell/AppEntry.h"

#include "Business/BusinessFacet.h"
#include "Shell/AppMonths.h"
#include "Shell/AppStoreChoice.h"
#include "app/model/AppModelFixture.h"
#include "core/Localized.h"
#include "theme/LanguageStore.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace app_entry_test {

using namespace app_testing;
namespace fs = std::filesystem;

class MonthNames : public ::testing::Test {
protected:
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_F(MonthNames, FollowTheInterfaceLanguageJanuaryFirst) {
    struct Case {
        const char* locale;
        const char* january;
        const char* december;
    };
    for (const Case& language :
         {Case{"en", "January", "December"}, Case{"fr", "janvier", "décembre"},
          Case{"ar", "يناير", "ديسمبر"}}) {
        Interface::setLocale([&] { return std::string(language.locale); });
        const auto names = PeriodMonth::names();
        ASSERT_EQ(names.size(), 12u) << language.locale;
        EXPECT_EQ(names.front(), language.january);
        EXPECT_EQ(names.back(), language.december);
    }
}

class ChoosingAStore : public ::testing::Test {
protected:
    ModelFixture fixture;
};

TEST_F(ChoosingAStore, ABundleBecomesTheOpenBundleRequestAndTouchesNoStore) {
    const fs::path zip = fixture.home.path() / "Hand-over.ZIP";
    std::ofstream(zip) << "PK";
    const fs::path folder = fixture.home.path() / "Unpacked bundle";
    fs::create_directories(folder);
    std::ofstream(folder / "documents.json") << "[]";

    for (const fs::path& chosen : {zip, folder}) {
        AppModel model(fixture.services());
        openChosenStore(model, chosen);
        EXPECT_EQ(model.business().openingBundle().toStdString(), chosen.string());
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_FALSE(StoreLock::read(chosen).has_value());
    }
}

TEST_F(ChoosingAStore, AStoreFolderIsLockedAndOpened) {
    const fs::path folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    openChosenStore(model, folder);

    ASSERT_NE(model.store(), nullptr);
    EXPECT_EQ(model.storeFolder().toStdString(), folder.string());
    EXPECT_TRUE(model.business().openingBundle().isEmpty());
    const auto holder = StoreLock::read(folder);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, StoreLock::Identity::current().pid);
}

// A store the program used last, and the entry over a model of it, which
// opens it in place or, as the program does, on the worker pool.
struct RememberedStore {
    explicit RememberedStore(bool inBackground = false) : model(services(inBackground)) {
        fixture.preferences->setValue("Rizozazez.lastStoreFolder", folder.string());
    }
    AppServices services(bool inBackground) {
        AppServices made = fixture.services();
        made.storeInBackground = inBackground;
        return made;
    }

    ModelFixture fixture;
    // With a document to review, selected once the store is attached.
    const fs::path folder =
        fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
            addDocument(store, entity, 10, DocumentRecord::Kind::receipt,
                        DocumentRecord::OriginKind::manual);
        });
    AppModel model;
    LanguageStore language{fixture.preferences, PlatformLanguages{{"en_GB"}, "GB"}};
    AppEntry entry{model, language};
};

TEST(MainWindowShown, AttachesTheNotifierOpensOnLaunchThenAppliesTheMenuBarSetting) {
    RememberedStore remembered;
    AppModel& model = remembered.model;
    AppEntry& entry = remembered.entry;
    std::vector<std::string> steps;
    entry.attachNotifier = [&] { steps.push_back(model.store() ? "attach+store" : "attach"); };
    entry.applyMenuBarSetting = [&] { steps.push_back(model.store() ? "menu+store" : "menu"); };

    QSignalSpy deferring(&entry, &AppEntry::deferringChanged);
    entry.mainWindowShown();
    EXPECT_EQ(steps, (std::vector<std::string>{"attach", "menu+store"}));
    // Without a window to wait for, nothing is deferred.
    EXPECT_EQ(deferring.count(), 0);
    const auto opened = model.store();
    ASSERT_NE(opened, nullptr);

    // Shown again with the store open: nothing is reopened.
    entry.mainWindowShown();
    EXPECT_EQ(model.store(), opened);
    EXPECT_EQ(steps.size(), 4u);
}

// Given the window, the store is read only once the window is on screen:
// after its first frame, or after a short wait when it draws none. The
// window keeps its starting look until the store is attached, also while it
// opens on the worker pool.
TEST(MainWindowShown, TheStoreOpensAfterTheWindowsFirstFrame) {
    for (const auto& [drawn, inBackground] :
         {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "drawn " << drawn << ", in the background " << inBackground);
        RememberedStore remembered(inBackground);
        AppModel& model = remembered.model;
        AppEntry& entry = remembered.entry;
        QQuickWindow window;
        window.resize(200, 100);
        bool framed = false;
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [&] { framed = true; },
            Qt::DirectConnection);
        std::vector<std::string> steps;
        const auto step = [&](const char* what) {
            steps.push_back(std::string(what) + (model.store() ? " with the store" : " before it") +
                            (framed ? " after a frame" : " without a frame"));
        };
        entry.applyMenuBarSetting = [&] { step("menus"); };
        QObject::connect(&entry, &AppEntry::deferringChanged, &entry, [&] {
            if (!entry.deferring()) {
                step("layers");
            }
        });

        bool startedWithTheStore = false;
        QObject::connect(&entry, &AppEntry::startingChanged, &entry, [&] {
            if (!entry.starting()) {
                startedWithTheStore = model.store() && !model.selectedReviewID().isEmpty();
            }
        });

        entry.mainWindowShown(&window);
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_TRUE(entry.starting());
        EXPECT_TRUE(entry.deferring());
        if (drawn) {
            window.show();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() == 2; }, 20'000));
        const std::string after = drawn ? " after a frame" : " without a frame";
        EXPECT_EQ(steps, (std::vector<std::string>{"layers before it" + after,
                                                   "menus with the store" + after}));
        EXPECT_FALSE(entry.starting());
        EXPECT_TRUE(startedWithTheStore);
        EXPECT_FALSE(entry.deferring());
        // The frame and the wait both come: the store is opened once.
        QTest::qWait(drawn ? 1600 : 50);
        EXPECT_EQ(steps.size(), 2u);
        // Shown again (closing only hides it), the window defers nothing.
        entry.mainWindowShown(&window);
        EXPECT_FALSE(entry.deferring());
    }
}

// What the window still makes at its first start holds the store's opening
// (until its layers are made) and the start's end (until the screen the
// store asked for is made). A window closed meanwhile holds nothing, and what
// a window makes after that start counts no more.
TEST(MainWindowShown, TheFirstStartWaitsForWhatTheWindowMakes) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed while making" : "made");
        RememberedStore remembered(true);
        AppModel& model = remembered.model;
        AppEntry& entry = remembered.entry;
        QQuickWindow window;
        window.resize(200, 100);
        QObject layers;
        QObject screen;
        bool launched = false;
        entry.applyMenuBarSetting = [&] { launched = true; };
        // The layers are made once the first frame is drawn, the screen once
        // the store is attached.
        QObject::connect(&entry, &AppEntry::deferringChanged, &entry, [&] {
            if (!entry.deferring()) {
                entry.tellMaking(&layers, true);
            }
        });
        QObject::connect(&model, &AppModel::storeChanged, &entry, [&] {
            if (model.store()) {
                entry.tellMaking(&screen, true);
            }
        });

        entry.mainWindowShown(&window);
        EXPECT_TRUE(entry.firstStart());
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !entry.deferring(); }, 20'000));
        EXPECT_TRUE(entry.making());
        // Nothing went to the worker pool: the store waits for the layers.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_TRUE(entry.starting());

        if (closed) {
            window.close();
            EXPECT_FALSE(entry.making());
            EXPECT_FALSE(entry.firstStart());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !entry.starting(); }, 20'000));
            EXPECT_TRUE(launched);
            EXPECT_NE(model.store(), nullptr);
            EXPECT_FALSE(entry.making());
            continue;
        }
        entry.tellMaking(&layers, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return launched; }, 20'000));
        EXPECT_NE(model.store(), nullptr);
        EXPECT_FALSE(model.selectedReviewID().isEmpty());
        // Attached, but the screen is still being made.
        EXPECT_TRUE(entry.starting());
        EXPECT_TRUE(entry.firstStart());
        entry.tellMaking(&screen, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !entry.starting(); }, 20'000));
        EXPECT_FALSE(entry.firstStart());
        entry.tellMaking(&screen, true);
        EXPECT_FALSE(entry.making());
    }
}

// The window's content is built while the window is made, before it is first
// shown: at the program's start the layers wait from the window's loading, so
// that they are not made before its first frame.
TEST(MainWindowShown, AtTheStartTheLayersWaitFromTheWindowsLoadingUntilItsFirstFrame) {
    RememberedStore remembered;
    AppEntry& entry = remembered.entry;
    QSignalSpy deferring(&entry, &AppEntry::deferringChanged);
    entry.mainWindowLoading();
    EXPECT_TRUE(entry.deferring());
    EXPECT_EQ(deferring.count(), 1);

    QQuickWindow window;
    window.resize(200, 100);
    entry.mainWindowShown(&window);
    EXPECT_TRUE(entry.deferring());
    EXPECT_EQ(remembered.model.store(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entry.deferring(); }, 20'000));
    EXPECT_EQ(deferring.count(), 2);
    EXPECT_NE(remembered.model.store(), nullptr);

    // A window made again later (another language) shows its layers at once.
    entry.mainWindowLoading();
    entry.mainWindowShown(&window);
    EXPECT_FALSE(entry.deferring());
    EXPECT_EQ(deferring.count(), 2);
}

TEST(MainWindowShown, WithoutARememberedStoreTheSetupAssistantIsChosen) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    LanguageStore language(fixture.preferences, PlatformLanguages{{"en_GB"}, "GB"});
    AppEntry entry(model, language);
    entry.mainWindowShown();
    EXPECT_EQ(model.launch(), Launch::setup());
}

TEST(AppEntryWindows, ADocumentWindowIsAskedForOnlyWithAnID) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    LanguageStore language(fixture.preferences, PlatformLanguages{{"en_GB"}, "GB"});
    AppEntry entry(model, language);
    QSignalSpy requested(&entry, &AppEntry::documentWindowRequested);
    entry.openDocumentWindow({});
    entry.openDocumentWindow(QStringLiteral("doc-1"));
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), QStringLiteral("doc-1"));
}

} // namespace app_entry_test
} // namespace rz
