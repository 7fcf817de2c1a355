#pragma once

#include <QFileDialog>
#include <QString>
#include <filesystem>
#include <optional>

namespace rz {

class AppModel;

// What "Open Store…" does with the chosen item: a received bundle (a ZIP
// file, or a folder that is no store and holds a bundle's document list or
// cover sheet) becomes the model's open-bundle request and nothing else
// changes; anything else is taken as a store folder, whose store lock is
// taken before the store is opened and attached.
void openChosenStore(AppModel& model, const std::filesystem::path& chosen);

// The chooser behind "Open Store…": a folder or a ZIP file. The file dialog
// alone takes only one or the other, so a chosen ZIP file is accepted here.
class StoreChooserDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit StoreChooserDialog(QWidget* parent = nullptr);

    // The chosen folder or file once accepted.
    std::optional<std::filesystem::path> chosen() const { return chosen_; }

    void accept() override;

private:
    std::optional<std::filesystem::path> chosen_;
};

// Shows the chooser modally and opens the choice; Cancel does nothing.
void chooseStore(AppModel& model, QWidget* parent = nullptr);

} // namespace rz
