/*
 * Drives the program's file choosers as widgets and checks what they take, where they open and
 * which names they offer. The document chooser is worked through its name field and folder button
 * as well as by calling accept and takeFolders; result() then tells whether it closed and chosen()
 * what it took. The filter tests read the texts the dialogs show, for the store chooser in several
 * languages.
 */
#include "Shell/FilePanels.h"

#include "Shell/AppStoreChoice.h"
#include "core/Localized.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace file_panels_test {

// Return on a folder, typed or picked, goes into it as in any file dialog;
// only "Add Whole Folder" takes a folder in: the folders selected, or the one
// shown when none is.
TEST(DocumentChooser, ReturnOpensAFolderAndOnlyTheFolderButtonTakesOneIn) {
    ::rz::testing::TemporaryFolder folder;
    const auto scans = folder.path() / "scans";
    std::filesystem::create_directory(scans);
    std::ofstream(folder.path() / "invoice.pdf") << "%PDF-1.4";
    std::ofstream(scans / "receipt.pdf") << "%PDF-1.4";

    DocumentChooserDialog typed;
    typed.setDirectory(QString::fromStdString(folder.path().string()));
    typed.show();
    // The window has to be on screen before a key is sent to its name field.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&typed));
    // The object name Qt gives the name field of its own file dialog. A native dialog has no such
    // child, and the search would give null.
    auto* name = typed.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(scans.string()));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_NE(typed.result(), QDialog::Accepted) << "Return on a folder's path opens it";
    EXPECT_TRUE(typed.chosen().empty());
    EXPECT_EQ(typed.directory().absolutePath(), QString::fromStdString(scans.string()));
    ASSERT_NE(typed.folderButton(), nullptr);
    // Nothing is selected after going into the folder, so the button takes the folder shown.
    typed.folderButton()->click();
    EXPECT_EQ(typed.result(), QDialog::Accepted);
    EXPECT_EQ(typed.chosen(), std::vector<std::filesystem::path>{scans}) << "the folder shown";

    DocumentChooserDialog picked;
    picked.setDirectory(QString::fromStdString(folder.path().string()));
    picked.selectFile(QString::fromStdString(scans.string()));
    picked.accept();
    EXPECT_NE(picked.result(), QDialog::Accepted) << "Add on a selected folder opens it too";
    // The accept above went into "scans", so the parent folder and the selection are set again;
    // otherwise takeFolders would be tried on the folder shown and not on one selected.
    picked.setDirectory(QString::fromStdString(folder.path().string()));
    picked.selectFile(QString::fromStdString(scans.string()));
    picked.takeFolders();
    EXPECT_EQ(picked.result(), QDialog::Accepted);
    EXPECT_EQ(picked.chosen(), std::vector<std::filesystem::path>{scans}) << "the folder selected";

    DocumentChooserDialog fileChoice;
    fileChoice.setDirectory(QString::fromStdString(folder.path().string()));
    fileChoice.selectFile(QStringLiteral("invoice.pdf"));
    fileChoice.accept();
    EXPECT_EQ(fileChoice.result(), QDialog::Accepted);
    EXPECT_EQ(fileChoice.chosen(),
              std::vector<std::filesystem::path>{folder.path() / "invoice.pdf"});
}

// Started from a launcher or a terminal, the program's working folder is
// anywhere; its choosers open in the home folder.
TEST(FileChoosers, OpenInTheHomeFolderWhateverTheWorkingFolder) {
    ::rz::testing::TemporaryFolder working;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(working.path().string())));
    // If the two were the same folder, the checks below would pass without proving anything.
    ASSERT_NE(QDir::currentPath(), QDir::homePath());
    DocumentChooserDialog documents;
    StoreChooserDialog store;
    // The working folder belongs to the whole process, so it is put back once both dialogs are
    // built, before the temporary folder is removed.
    QDir::setCurrent(before);
    EXPECT_EQ(documents.directory().absolutePath(), QDir::homePath());
    EXPECT_EQ(store.directory().absolutePath(), QDir::homePath());
}

// The store chooser takes a store's folder as well as a bundle's ZIP file:
// its filter says both.
TEST(FileChoosers, TheStoreChoosersFilterNamesFoldersAndBundles) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "Store folders and ZIP bundles (*.zip *.ZIP)"},
        {"fr", "Dossiers de coffre et dossiers ZIP (*.zip *.ZIP)"},
        {"ar", "مجلدات المخازن وحزم ZIP (*.zip *.ZIP)"},
    };
    for (const auto& [language, filter] : cases) {
        // Set before the dialog is built, so that its filter is made in that language. The lambda
        // holds its own copy of the code as a string.
        Interface::setLocale([code = std::string(language)] { return code; });
        StoreChooserDialog store;
        EXPECT_EQ(store.nameFilters(), QStringList{QString::fromUtf8(filter)}) << language;
        EXPECT_EQ(store.fileMode(), QFileDialog::Directory);
    }
    // The locale outlives the loop: left as it is, later tests in the same process would run in
    // Arabic, the last language tried.
    Interface::setLocale(nullptr);
}

TEST(DocumentChooser, OffersTheKindsTheIntakeReadsInEitherCase) {
    const QString filter = documentNameFilter();
    for (const char* pattern : {"*.pdf", "*.PDF", "*.heic", "*.eml", "*.EML", "*.zip", "*.xml",
                                "*.csv", "*.tiff", "*.jpeg", "*.docx", "*.XLSX"}) {
        // A plain, case-sensitive search in the filter's text, so "*.pdf" and "*.PDF" must both be
        // written there. A shorter pattern would also be found inside a longer one, as "*.doc" in
        // "*.docx".
        EXPECT_TRUE(filter.contains(QString::fromLatin1(pattern))) << pattern;
    }
    EXPECT_FALSE(filter.contains(QStringLiteral("*.exe")));
}

} // namespace file_panels_test
} // namespace rz
