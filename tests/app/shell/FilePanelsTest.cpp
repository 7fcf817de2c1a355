/*
 * Checks the file choosers without showing them: a test selects a path, calls accept() directly
 * and reads the result and the chosen paths. It also pins the folder in which both choosers open
 * and the patterns offered by the document filter.
 */
#include "shell/AppStoreChoice.h"
#include "shell/FilePanels.h"

#include "support/TemporaryFolder.h"

#include <QDir>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace file_panels_test {

TEST(DocumentChooser, TakesAChosenFolderAsItIsAndChosenFilesAsTheyAre) {
    ::rz::testing::TemporaryFolder folder;
    const auto scans = folder.path() / "scans";
    std::filesystem::create_directory(scans);
    std::ofstream(folder.path() / "invoice.pdf") << "%PDF-1.4";

    DocumentChooserDialog folderChoice;
    folderChoice.setDirectory(QString::fromStdString(folder.path().string()));
    folderChoice.selectFile(QString::fromStdString(scans.string()));
    // A stock QFileDialog picking existing files would step into a selected folder here and stay
    // open, so both the result and the path are checked.
    folderChoice.accept();
    EXPECT_EQ(folderChoice.result(), QDialog::Accepted) << "a folder is taken, not opened";
    EXPECT_EQ(folderChoice.chosen(), std::vector<std::filesystem::path>{scans});

    DocumentChooserDialog fileChoice;
    fileChoice.setDirectory(QString::fromStdString(folder.path().string()));
    // A bare name, resolved against the directory set above; the chosen path must still come back
    // in full.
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
    // Both dialogs have been built by now, so the process can go back to its old folder before the
    // temporary one is removed.
    QDir::setCurrent(before);
    EXPECT_EQ(documents.directory().absolutePath(), QDir::homePath());
    EXPECT_EQ(store.directory().absolutePath(), QDir::homePath());
}

TEST(DocumentChooser, OffersTheKindsTheIntakeReadsInEitherCase) {
    const QString filter = documentNameFilter();
    for (const char* pattern : {"*.pdf", "*.PDF", "*.heic", "*.eml", "*.EML", "*.zip", "*.xml",
                                "*.csv", "*.tiff", "*.jpeg"}) {
        // contains() is case-sensitive by default, so "*.pdf" and "*.PDF" must each be in the
        // filter.
        EXPECT_TRUE(filter.contains(QString::fromLatin1(pattern))) << pattern;
    }
    EXPECT_FALSE(filter.contains(QStringLiteral("*.exe")));
}

} // namespace file_panels_test
} // namespace rz
