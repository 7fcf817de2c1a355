/*
 * Saves pictures of the main window with the report of an intake run, and with the line that names
 * the file being read. For each shot shootIntake sets the look, makes the window anew if the
 * language changes, and only then calls the test's `show`. Each test holds a guard from
 * restoringIntakeWindow, which puts back the model's state, the look and the window at its end.
 * The progress line is also cut out of the picture, enlarged and checked for faults.
 */
#include "Intake/IntakeFacet.h"
#include "ProgramWindows.h"
#include "app/support/ScreenTexts.h"
#include "model/AppModel.h"
#include "model/IntakeTally.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// The report of a run in the interface language: a printed invoice came in,
// a text file, a picture too small to read and a file that failed were
// turned away, and an archive held a nested one.
IntakeRefusals intakeWindowsReport() {
    IntakeTally tally;
    IntakeReport invoice;
    invoice.entries.push_back({"march-invoice.pdf", IngestOutcome::created("doc", "invoice", {})});
    tally.add("march-invoice.pdf", invoice);
    IntakeReport notes;
    notes.entries.push_back({"notes.txt", IngestOutcome::ignored("MIME_IGNORED:txt")});
    tally.add("notes.txt", notes);
    IntakeReport archive;
    archive.entries.push_back({"receipts.zip/icon.png", IngestOutcome::ignored("IMAGE_TOO_SMALL")});
    archive.skipped.push_back({"receipts.zip/old.zip", IntakeReport::SkipReason::nestedZip});
    tally.add("receipts.zip", archive);
    // This file goes in as a failure with an error's text, while the others each bring a report of
    // their entries.
    tally.fail("statement-october.pdf", Worded::of([] {
                   return IngestError(IngestError::Case::tooLarge).description();
               }));
    // The tally is captured by value because the function outlives this local. If there is no
    // sentence to give, the text is empty.
    return {Worded::of([tally] { return IntakeSentences::intakeSentence(tally).value_or(""); }),
            tally.refused};
}

// The guard outlives this call, so it keeps copies of the callback and of the saved value. The
// caller has to hold it in a variable; dropped at once, it would restore before the first shot.
auto restoringIntakeWindow(const std::function<void()>& clear) {
    const int attached = windows->notifierAttached;
    return qScopeGuard([clear, attached] {
        clear();
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
}

struct IntakeShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// Searches depth first, the item itself before its children, and gives the first match or null.
// Hidden items are found too, so a caller that needs a drawn one must check its visibility.
QQuickItem* intakeItemNamed(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = intakeItemNamed(child, name))
            return found;
    }
    return nullptr;
}

// Saves the whole window, and reads the progress line in its corner, drawn
// larger: it is too small a line for the reader in the whole picture.
void shootProgressLine(QQuickWindow* window, const QString& name) {
    settle(window);
    const QImage image = window->grabWindow();
    EXPECT_TRUE(image.save(ProgramWindows::outputFolder() + QStringLiteral("/") + name +
                           QStringLiteral(".png")));
    QQuickItem* line = intakeItemNamed(window->contentItem(), QStringLiteral("progress"));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isVisible());
    const QRectF area = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
    // The item is measured in logical units, the picture in device pixels. At a ratio of 2, a line
    // of 200 by 16 covers 400 by 32 pixels, or 416 by 48 with the margin of 8 on each side. Fitted
    // into 1200 by 96 with its proportions kept, it becomes 832 by 96.
    const qreal ratio = image.devicePixelRatio();
    const QImage corner =
        image.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect().adjusted(-8, -8, 8, 8))
            .scaled(static_cast<int>(area.width() * ratio * 3), static_cast<int>(area.height() * ratio * 3),
                    Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QStringList faults = screen_texts::pictureFaults(corner, name);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

void shootIntake(std::initializer_list<IntakeShot> shots, const std::function<void()>& show,
                 bool progressLine = false) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    for (const IntakeShot& shot : shots) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        // Called after any reopening, so the state is set with the window that will be shot
        // already in place.
        show();
        if (progressLine)
            shootProgressLine(window, QString::fromLatin1(shot.name));
        else
            shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace

// The report is set directly on the model, so no files are read and each shot shows the same run.
TEST(IntakeWindows, TheIntakeReportIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const auto restore =
        restoringIntakeWindow([&] { model.intake().setIntakeReport(std::nullopt); });
    shootIntake(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "intake-report-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "intake-report-glass-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr,
             "intake-report-glass-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar,
             "intake-report-paper-light-arabic"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
             "intake-report-glass-dark-arabic"},
        },
        [&] { model.intake().setIntakeReport(intakeWindowsReport()); });
    // The guard has not run yet, so the report must still be there: neither drawing it nor
    // reopening the window may dismiss it.
    EXPECT_TRUE(model.intake().intakeReport().has_value());
}

// The progress line while a file of a run is read.
TEST(IntakeWindows, TheProgressLineNamesTheFileBeingRead) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const auto restore = restoringIntakeWindow([&] { model.setBusy({}); });
    // No run is started: naming a busy file by hand keeps the line in place for as long as the
    // pictures take, and the guard's empty list takes it away again.
    shootIntake({
        {Skin::paper, AppearanceChoice::light, UILanguage::en, "intake-progress-paper-light"},
        {Skin::glass, AppearanceChoice::dark, UILanguage::en, "intake-progress-glass-dark"},
        {Skin::glass, AppearanceChoice::light, UILanguage::ar, "intake-progress-glass-light-arabic"},
    }, [&] { model.setBusy({QStringLiteral("march-invoice.pdf")}); }, true);
}

} // namespace main_window_screenshots_test
} // namespace rz
