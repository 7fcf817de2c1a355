/*
 * Adds a mailbox and a watched folder to the sample business and takes pictures of the sources
 * screen with one or the other selected. The rows are written to the store and read back by a
 * reload, while the mail error is handed to the intake facet directly. The test then walks a list
 * of shots, setting skin, appearance, language, section and selection before each picture. A guard
 * undoes the rows, the selection, the language and the theme, because the model, the stores and
 * the window are shared with other tests.
 */
#include "Intake/IntakeFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "records/FolderFileStateRecord.h"
#include "records/Record.h"
#include "sources/WatchedFolders.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// A mailbox whose last sync failed and a watched folder, added to the sample
// business for these pictures and taken out again after them.
void addSampleSources(AppModel& model) {
    // One reading of the model's clock serves all the times below, which keeps them in order: the
    // mailbox is made 72 hours before it and last synced 95 minutes before it.
    const Instant now = model.services().clock->now();
    const std::string entity = model.entity()->id;
    SourceRecord mailbox = SourceRecord::create("windows-mailbox", entity,
                                                SourceRecord::Kind::imap,
                                                "books · imap.stonebay.ma", std::nullopt,
                                                std::nullopt, now - std::chrono::hours(72));
    mailbox.host = "imap.stonebay.ma";
    mailbox.port = 993;
    mailbox.username = "books@stonebay.ma";
    mailbox.auth = "password";
    mailbox.provider = "generic";
    mailbox.sinceDate = LocalDate::make(2025, 1, 1);
    mailbox.lastSyncAt = now - std::chrono::minutes(95);
    mailbox.lastSyncSummary = "2 folders · 14 messages · 3 documents kept";
    // The sender lists are JSON arrays kept as text; the raw string literals spare escaping the
    // quotes.
    mailbox.allowSendersJson = R"(["billing@wolkenwerk.example","*@atlas-telecom.example"])";
    mailbox.denySendersJson = R"(["news@promo.example"])";
    SourceRecord folder =
        SourceRecord::create("windows-folder", entity, SourceRecord::Kind::folder,
                             "~/Documents/Scans/Stonebay", std::nullopt, true,
                             now - std::chrono::hours(48));
    folder.lastSyncAt = now - std::chrono::hours(2);
    // Stored in English as the scan writes it; shown in the interface language.
    folder.lastSyncSummary = "Checked 12 files: 2 new documents, 1 not a document. Nothing in "
                             "the folder was changed.";
    // Two files the folder's scans did not take in, each with why.
    const auto notTakenIn = [&](const char* name, FolderFileStateRecord::Outcome outcome,
                                const char* reason) {
        // The fields are given by position, so their order must follow the record's. The path
        // repeats the folder's own place with the home folder written out:
        // "2026/leaflet-spring.pdf" ends up under Documents/Scans/Stonebay/2026 in the user's
        // home.
        return FolderFileStateRecord{"windows-folder",
                                     FolderSource::userHome().string() +
                                         "/Documents/Scans/Stonebay/" + name,
                                     1200,
                                     "2026-10-30T08:00:00.000Z",
                                     std::nullopt,
                                     outcome,
                                     std::nullopt,
                                     std::string(reason),
                                     now};
    };
    model.store()->writer().write([&](Connection& db) {
        // The sources go in ahead of the two file rows, which name the folder by its id.
        Record::insert(db, mailbox);
        Record::insert(db, folder);
        Record::insert(db, notTakenIn("2026/leaflet-spring.pdf",
                                      FolderFileStateRecord::Outcome::ignored, "LOW_SCORE"));
        Record::insert(db, notTakenIn("notes-from-the-printer.pdf",
                                      FolderFileStateRecord::Outcome::ignored, "EMPTY_PDF"));
    });
    model.reload();
    // The error is no part of the rows above. It is keyed by the mailbox's id, which must match
    // the one given to create.
    model.intake().setMailErrors(
        {{QStringLiteral("windows-mailbox"),
          QStringLiteral("QX-IMAP-0201: imap.stonebay.ma refused the sign-in. "
                         "Check the app password.")}});
}

// Undoes addSampleSources: the file rows go before the folder they name, then the mail error and
// the selection, which would otherwise point at deleted sources, and the reload comes last.
void removeSampleSources(AppModel& model) {
    model.store()->writer().write([](Connection& db) {
        db.execute("DELETE FROM folder_file_state WHERE source_id = 'windows-folder'");
        db.execute("DELETE FROM source WHERE id IN ('windows-mailbox', 'windows-folder')");
    });
    model.intake().setMailErrors({});
    model.setSelectedSourceID({});
    model.reload();
}

} // namespace

// The sources screen with a mailbox whose last sync failed and a folder, a
// mailbox's detail and a folder's detail, in both skins, light and dark, in
// English, French and Arabic.
TEST(SourcesScreen, ListsTheSourcesAndDetailsAMailboxAndAFolder) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    AppModel& model = windows->sample->model;
    // Kept because the window is reopened along the way; the guard writes it back after its own
    // reopening, so that later tests find the value this one found.
    const int attached = windows->notifierAttached;
    addSampleSources(model);
    // Also runs when an ASSERT in the loop returns early. The language is chosen before the window
    // is reopened, so that the window left behind is in English.
    const auto restore = qScopeGuard([&] {
        removeSampleSources(model);
        model.go(Section::review);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    struct Shot {
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        // The id of the source to select, one of the two that addSampleSources writes.
        const char* selected;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    // Grouped by language, since a change of language costs a reopened window: starting from
    // English, the eight pictures need two, at the fifth for French and at the seventh for Arabic.
    for (const Shot& shot : {
             Shot{Skin::paper, light, UILanguage::en, "windows-mailbox", "sources-mailbox-paper-light"},
             Shot{Skin::glass, dark, UILanguage::en, "windows-mailbox", "sources-mailbox-glass-dark"},
             Shot{Skin::glass, light, UILanguage::en, "windows-folder", "sources-folder-glass-light"},
             Shot{Skin::paper, dark, UILanguage::en, "windows-folder", "sources-folder-paper-dark"},
             Shot{Skin::paper, light, UILanguage::fr, "windows-mailbox",
                  "sources-mailbox-paper-light-french"},
             Shot{Skin::glass, light, UILanguage::fr, "windows-folder",
                  "sources-folder-glass-light-french"},
             Shot{Skin::paper, light, UILanguage::ar, "windows-mailbox",
                  "sources-mailbox-paper-light-arabic"},
             Shot{Skin::glass, dark, UILanguage::ar, "windows-folder",
                  "sources-folder-glass-dark-arabic"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        QQuickWindow* window = mainWindow();
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            // The pointer is replaced as well, for the window held before may be gone after
            // reopening.
            window = reopenedMainWindow();
        }
        ASSERT_NE(window, nullptr);
        // Chosen after any reopening, so that the window being photographed is the one that shows
        // the section and the selection.
        model.go(Section::sources);
        model.setSelectedSourceID(QString::fromLatin1(shot.selected));
        const QImage image = shoot(window, QString::fromLatin1(shot.name));
        // EXPECT and not ASSERT: a failed picture is reported by name and the remaining ones are
        // still taken.
        EXPECT_FALSE(image.isNull()) << shot.name;
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
