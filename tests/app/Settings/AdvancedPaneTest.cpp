#include "Settings/AdvancedPanePresenter.h"
#include "app/model/SampleModel.h"
#include "core/Preferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace advanced_pane_test {

namespace fs = std::filesystem;
using sample_model::SampleModel;

const std::string defaultLevelNote = "Verbose also writes the name of each command sent to your "
                                     "mail servers (never what's in them), for a day.";

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30'000) {
        QThreadPool::globalInstance()->waitForDone(20);
        QCoreApplication::processEvents();
    }
    return done();
}

// A log of the test's own, so that the verbose period never reaches this
// computer's preferences.
struct OwnLog {
    Instant now = StonebayOctober::now();
    EngineLog log{std::nullopt,           std::make_shared<MemoryPreferences>(),
                  EngineLog::maxBytes,    EngineLog::keepMonths,
                  [this] { return now; }, "Europe/London"};
};

TEST(AdvancedPane, TheLogLevelNoteSaysUntilWhenVerboseRunsInEachLanguage) {
    // 19 October 2026, 14:30 in London (summer time: 13:30 UTC).
    const Instant until = std::chrono::sys_days(std::chrono::year(2026) / 10 / 19) +
                          std::chrono::hours(13) + std::chrono::minutes(30);
    const struct {
        const char* language;
        std::string verbose;
    } cases[] = {
        {"en", "Verbose until 19\u00A0Oct\u00A02026,\u00A014:30, then back to normal by itself."},
        {"fr", "Détaillé jusqu’au "},
        {"ar", "مفصّل حتى "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Interface::setLocale([&c] { return std::string(c.language); });
        const std::string note = logLevelNote(until, "Europe/London").toStdString();
        EXPECT_EQ(note.rfind(c.verbose, 0), 0u) << note;
        const std::string normal = logLevelNote(std::nullopt, "Europe/London").toStdString();
        if (std::string(c.language) == "en") {
            EXPECT_EQ(normal, defaultLevelNote);
        } else {
            EXPECT_NE(normal, defaultLevelNote);
        }
    }
    Interface::setLocale(nullptr);
}

TEST(AdvancedPane, ChoosingALevelShowsTheLevelTheLogReallyHas) {
    SampleModel sample;
    OwnLog own;
    AdvancedSettings pane;
    pane.setModel(&sample.model);
    pane.setLog(own.log);
    EXPECT_EQ(pane.logLevel(), QStringLiteral("normal"));
    EXPECT_EQ(pane.logLevelNoteText().toStdString(), defaultLevelNote);

    pane.chooseLogLevel(QStringLiteral("verbose"));
    EXPECT_EQ(pane.logLevel(), QStringLiteral("verbose"));
    EXPECT_EQ(pane.logLevelNoteText().toStdString().rfind("Verbose until ", 0), 0u);
    EXPECT_EQ(own.log.verboseUntil(), own.now + EngineLog::verboseLasts);

    // A day later the log is normal again, and so is the picker once read.
    own.now += EngineLog::verboseLasts;
    EXPECT_EQ(pane.logLevelNoteText().toStdString(), defaultLevelNote);
    pane.chooseLogLevel(QStringLiteral("verbose"));
    pane.chooseLogLevel(QStringLiteral("normal"));
    EXPECT_EQ(pane.logLevel(), QStringLiteral("normal"));
    EXPECT_FALSE(own.log.verboseUntil());
}

TEST(AdvancedPane, EachButtonIsBusyUntilItsOperationAnswers) {
    SampleModel sample;
    AdvancedSettings pane;
    pane.setModel(&sample.model);
    const QString defaultDiagnostics = pane.diagnosticsNote();
    const QString defaultSearch = pane.searchNote();

    // Diagnostics that cannot be written leave the default note, not a stale one.
    const fs::path exports = sample.folder.path() / "Sample store" / "exports";
    fs::remove_all(exports);
    std::ofstream(exports) << "in the way";
    pane.copyDiagnostics();
    EXPECT_TRUE(pane.gathering());
    pane.copyDiagnostics(); // ignored while the first runs
    ASSERT_TRUE(waitUntil([&] { return !pane.gathering(); }));
    EXPECT_EQ(pane.diagnosticsNote(), defaultDiagnostics);
    EXPECT_TRUE(sample.model.busy().isEmpty());

    pane.rebuildSearchIndex();
    EXPECT_TRUE(pane.working());
    ASSERT_TRUE(waitUntil([&] { return !pane.working(); }));
    EXPECT_TRUE(pane.searchNote().startsWith(QStringLiteral("Search index rebuilt: ")));
    EXPECT_NE(pane.searchNote(), defaultSearch);

    // A cancelled folder choice starts no export and keeps the note.
    const QString defaultExport = pane.exportNote();
    sample.model.chooseFolder = [](const QString&, const QString&,
                                   std::function<void(const std::filesystem::path&)>) {};
    pane.exportEverything();
    EXPECT_FALSE(pane.exporting());
    EXPECT_EQ(pane.exportNote(), defaultExport);
}

TEST(AdvancedPane, SettingUpABusinessShowsTheAssistantAndKeepsTheStore) {
    SampleModel sample;
    const auto store = sample.model.store();
    int opened = 0;
    sample.model.openMainWindow = [&opened] { ++opened; };
    sample.model.setSection(Section::ledger);
    AdvancedSettings pane;
    pane.setModel(&sample.model);
    EXPECT_TRUE(pane.storeOpen());
    pane.setUpBusiness();
    EXPECT_EQ(sample.model.launch(), Launch::setup());
    EXPECT_EQ(sample.model.section(), Section::review);
    EXPECT_EQ(sample.model.store(), store);
    EXPECT_EQ(opened, 1);
}

} // namespace advanced_pane_test
} // namespace rz
