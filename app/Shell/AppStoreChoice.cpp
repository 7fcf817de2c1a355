/*
 * Lets the user pick a store folder or a ZIP file in one dialog and routes the choice to the
 * model. The dialog records a path only on acceptance; chooseStore reads it after the dialog
 * closes and passes it on, where a bundle becomes a request and any other path is opened as a
 * store.
 */
#include "Shell/AppStoreChoice.h"

#include "Business/BusinessFacet.h"
#include "Shell/FilePanels.h"
#include "bundle/BundleCopy.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QFileInfo>

namespace rz {

void openChosenStore(AppModel& model, const std::filesystem::path& chosen) {
    if (BundleCopy::isBundle(chosen)) {
        // The root view offers the bundle from this request.
        model.business().setOpeningBundle(QString::fromStdString(chosen.string()));
        return;
    }
    model.open(chosen);
}

StoreChooserDialog::StoreChooserDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    startInHomeFolder(*this);
    setFileMode(QFileDialog::Directory);
    // Files must be listed beside the folders, or no ZIP file could be selected in Directory mode.
    setOption(QFileDialog::ShowDirsOnly, false);
    // Folders always show; the filter's name says that they are chosen too.
    setNameFilter(QString::fromStdString(
                      L("Store folders and ZIP bundles", {}, "Open Store: what the panel lists")) +
                  QStringLiteral(" (*.zip *.ZIP)"));
    setLabelText(QFileDialog::Accept, QString::fromStdString(L("Open Store")));
    setWindowTitle(QString::fromStdString(L("Open Store")));
}

void StoreChooserDialog::accept() {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QFileInfo info(files.first());
        if (info.isFile() &&
            info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0) {
            // Ends through QDialog::accept(), since the file dialog's own accept() would refuse a
            // file in Directory mode.
            chosen_ = std::filesystem::path(info.absoluteFilePath().toStdString());
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
    // QFileDialog::accept() can return with the dialog still open, for example after a path that
    // does not exist, so the result is checked before a path is recorded.
    if (result() == QDialog::Accepted && !chosen_) {
        const QStringList accepted = selectedFiles();
        if (!accepted.isEmpty()) {
            chosen_ = std::filesystem::path(accepted.first().toStdString());
        }
    }
}

void chooseStore(AppModel& model, QWidget* parent) {
    StoreChooserDialog dialog(parent);
    if (execPanel(dialog) != QDialog::Accepted) {
        return;
    }
    if (const auto chosen = dialog.chosen()) {
        openChosenStore(model, *chosen);
    }
}

} // namespace rz
