#pragma once

#include <QFileDialog>
#include <filesystem>
#include <functional>
#include <vector>

class QPushButton;

namespace rz {

class AppModel;

// The chooser behind "Add Document…": files of the kinds the intake reads,
// several at once, and whole folders. Return (or "Add") on a folder opens it
// as in any file dialog; "Add Whole Folder" takes in the selected folders, or
// the folder shown when none is selected.
class DocumentChooserDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit DocumentChooserDialog(QWidget* parent = nullptr);

    std::vector<std::filesystem::path> chosen() const { return chosen_; }

    void accept() override;
    // "Add Whole Folder".
    void takeFolders();
    QPushButton* folderButton() const { return folderButton_; }

private:
    std::vector<std::filesystem::path> chosen_;
    QPushButton* folderButton_ = nullptr;
};

// The name filter of the document chooser: PDF, pictures, CSV, e-mail, ZIP,
// XML, Word and Excel, in upper and lower case.
QString documentNameFilter();

// Points a chooser at the user's home folder. A file dialog otherwise opens
// in the working folder, which for a program started from the desktop is
// wherever it was launched from, never where documents are.
void startInHomeFolder(QFileDialog& dialog);

// Shows a panel modally over the window that has the keyboard, and gives
// that window the keyboard back when the panel closes: Qt hands it back to
// widget windows only, and the program's windows are Qt Quick ones.
int execPanel(QDialog& panel);

// Gives the model the program's file panels: the documents chooser, the
// folder chooser (moving the store, the backup place, exporting everything),
// the save panel for a PDF, the save and open panels of an accountant kit,
// and the way to show a saved file in the file manager. Each panel is modal
// and answers only when the user chose something.
void useFilePanels(AppModel& model);

} // namespace rz
