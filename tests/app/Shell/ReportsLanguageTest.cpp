#include "Business/BusinessFacet.h"
#include "Intake/IntakeFacet.h"
#include "Shell/SheetFields.h"
#include "Sign/SigningFacet.h"
#include "app/model/SampleModel.h"
#include "app/support/InterfaceLanguage.h"
#include "app/support/ModelServices.h"
#include "model/AppModel.h"
#include "pdftools/PDFTools.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The window's error alert and blocking report stay until they are closed:
// switching the interface language or digits meanwhile words them anew.
namespace rz {
namespace reports_language_test {

using model_services::servicesOver;
using test_support::InterfaceLanguage;

struct Window {
    AppModel model{servicesOver()};
    SheetFields fields{model};
    QTemporaryDir folder;
    // The sample business, for a case that needs an open store.
    sample_model::SampleModel sample;
    SheetFields sampleFields{sample.model};
};

// What one case raises, and the line of the window's sheets it shows on.
struct Raised {
    void (*raise)(Window&);
    QString (*shown)(Window&);
};

QString blockedLine(Window& window) {
    return window.fields.blockedMessage();
}

QString sampleErrorLine(Window& window) {
    return window.sampleFields.errorText();
}

QString sampleBlockedLine(Window& window) {
    return window.sampleFields.blockedMessage();
}

void toolWithoutStore(Window& window) {
    window.model.signing().runTool([](PDFTools&) { return QString(); });
}

void pagePastTheEnd(Window& window) {
    try {
        (void)PDFTools::ranges("1-2, 5", 4);
    } catch (const std::exception& error) {
        window.model.fail(error);
    }
}

void filesWithoutStore(Window& window) {
    window.model.intake().addDocuments(
        {window.folder.filePath(QStringLiteral("scan.pdf")).toStdString()}, false, std::nullopt);
}

void changeToAnArchivedBusiness(Window& window) {
    AppModel& model = window.sample.model;
    const QString other = QString::fromStdString(window.sample.otherBusiness());
    model.business().setArchived(other, true);
    model.switchBusiness(other);
    model.intake().chooseFolderToWatch();
}

void folderThatIsNotThere(Window& window) {
    window.sample.model.intake().watchFolder(
        window.folder.filePath(QStringLiteral("gone")).toStdString());
}

TEST(WindowReports, ReadInTheLanguageAndDigitsSwitchedToWhileTheyShow) {
    const struct {
        const char* name;
        Raised raised;
        // A number the line holds, which the digits switch; none: 0.
        int count;
    } cases[] = {
        {"a tool without a store", {toolWithoutStore, blockedLine}, 0},
        {"a page range past the end", {pagePastTheEnd, blockedLine}, 4},
        {"files added without a store", {filesWithoutStore, blockedLine}, 0},
        {"a folder to watch that is not there", {folderThatIsNotThere, sampleErrorLine}, 0},
        {"a change to an archived business", {changeToAnArchivedBusiness, sampleBlockedLine}, 0},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const auto line = [&one](Window& window) {
            QString text = one.raised.shown(window);
            return text.replace(window.folder.path(), QStringLiteral("FOLDER"));
        };
        // The words the report has when it is made in French. The window is
        // made first: a model starting takes the language its settings name.
        QString french;
        {
            Window window;
            InterfaceLanguage language(UILanguage::fr);
            one.raised.raise(window);
            french = line(window);
        }
        Window window;
        InterfaceLanguage language(UILanguage::en);
        one.raised.raise(window);
        const QString english = line(window);
        ASSERT_FALSE(english.isEmpty());
        ASSERT_NE(english, french);

        QSignalSpy told(&window.fields, &SheetFields::changed);
        QSignalSpy sampleTold(&window.sampleFields, &SheetFields::changed);
        language.store().choose(UILanguage::fr);
        EXPECT_GE(told.count(), 1);
        EXPECT_GE(sampleTold.count(), 1);
        EXPECT_EQ(line(window), french);

        if (one.count > 0) {
            language.store().choose(UILanguage::ar);
            told.clear();
            language.store().setArabicIndicDigits(true);
            EXPECT_GE(told.count(), 1);
            const QString arabic = line(window);
            EXPECT_FALSE(arabic.contains(QString::number(one.count))) << arabic.toStdString();
            EXPECT_TRUE(arabic.contains(QLocale(QStringLiteral("ar_EG")).toString(one.count)))
                << arabic.toStdString();
        }
    }
}

} // namespace reports_language_test
} // namespace rz
