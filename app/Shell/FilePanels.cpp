/*
 * Builds the file panels from Qt's own file dialog and stores them in the model as functions, so
 * that the model can ask for a path without dealing in widgets. Each panel is a dialog on the
 * stack that starts in the home folder, runs through execPanel() and passes a path on only after
 * an accepted answer. Some answer by calling `then` before they return; the others return an
 * optional, which is empty after a cancel. No choice is remembered from one panel to the next.
 */
#include "Shell/FilePanels.h"

#include "Business/BusinessFacet.h"
#include "Email/EmailFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Intake/IntakeFacet.h"
#include "Review/ReviewFacet.h"
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

namespace rz {

QString documentNameFilter() {
    static const char* const extensions[] = {"pdf", "jpg", "jpeg", "png", "heic",
                                             "heif", "tif", "tiff", "csv", "eml",
                                             "zip", "xml", "docx", "xlsx"};
    QStringList patterns;
    for (const char* extension : extensions) {
        const QString lower = QString::fromLatin1(extension);
        // For "pdf" this adds "*.pdf" and "*.PDF", so 14 extensions give 28 patterns. The finished
        // string reads "Documents (*.pdf *.PDF ...)": Qt takes the patterns, parted by spaces,
        // from inside the parentheses.
        patterns << QStringLiteral("*.") + lower << QStringLiteral("*.") + lower.toUpper();
    }
    return QString::fromStdString(L("Documents")) + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void startInHomeFolder(QFileDialog& dialog) {
    dialog.setDirectory(QDir::homePath());
}

DocumentChooserDialog::DocumentChooserDialog(QWidget* parent) : QFileDialog(parent) {
    // Comes first because the button box looked up below is a child widget of Qt's own dialog; a
    // native one would offer no place for the extra button.
    setOption(QFileDialog::DontUseNativeDialog);
    startInHomeFolder(*this);
    setFileMode(QFileDialog::ExistingFiles);
    setNameFilter(documentNameFilter());
    setLabelText(QFileDialog::Accept, QString::fromStdString(L("Add")));
    setWindowTitle(QString::fromStdString(L("Add Document…")));
    // Return on a folder opens it, as in every file dialog; taking a whole
    // folder in is a choice of its own.
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        // If no box is found, folderButton_ stays null, and so does the answer of folderButton().
        // The action role does not close the dialog by itself; takeFolders() does that.
        folderButton_ = box->addButton(
            QString::fromStdString(L("Add Whole Folder", {},
                                     "Add Document chooser: takes in every document of the "
                                     "selected folders, or of the folder shown")),
            QDialogButtonBox::ActionRole);
        folderButton_->setObjectName(QStringLiteral("addWholeFolder"));
        // Push buttons in a dialog are auto-default otherwise, and Return could then press this
        // one instead of opening a folder.
        folderButton_->setAutoDefault(false);
        folderButton_->setToolTip(QString::fromStdString(
            L("Takes in every document of the selected folders, or of the folder shown when "
              "none is selected.")));
        connect(folderButton_, &QPushButton::clicked, this, &DocumentChooserDialog::takeFolders);
    }
}

// Collects folders only: with the folder "2024" and the file "a.pdf" selected, just "2024" is
// handed on. With nothing but files selected the list is empty too, and the folder shown is taken
// in their place.
void DocumentChooserDialog::takeFolders() {
    std::vector<std::filesystem::path> chosen;
    for (const QString& file : selectedFiles()) {
        const QFileInfo info(file);
        if (info.isDir())
            chosen.emplace_back(info.absoluteFilePath().toStdString());
    }
    if (chosen.empty())
        chosen.emplace_back(directory().absolutePath().toStdString());
    chosen_ = std::move(chosen);
    // Goes straight to QDialog: QFileDialog's accept() would open a selected folder instead of
    // closing, and the override here would replace chosen_ with the selected files.
    QDialog::accept();
}

void DocumentChooserDialog::accept() {
    // A folder typed or picked goes into the dialog; files are taken.
    QFileDialog::accept();
    // For a folder the base class changes directory and leaves the dialog open, so the result is
    // not Accepted and chosen_ stays as it was. A real acceptance replaces the whole list.
    if (result() == QDialog::Accepted) {
        chosen_.clear();
        for (const QString& file : selectedFiles())
            chosen_.emplace_back(file.toStdString());
    }
}

int execPanel(QDialog& panel) {
    // Read before the panel opens, since the focus moves to the panel afterwards. The pointer is
    // guarded because exec() runs an event loop in which the window can be destroyed; it then
    // turns null and nothing is activated.
    const QPointer<QWindow> owner = QGuiApplication::focusWindow();
    if (owner) {
        // A widget that was never shown may have no QWindow yet; winId() creates it, so that
        // windowHandle() has one to return. The transient parent is set before exec() so that the
        // panel already appears above its owner.
        panel.winId();
        if (QWindow* handle = panel.windowHandle()) {
            handle->setTransientParent(owner);
        }
    }
    const int answer = panel.exec();
    if (owner) {
        owner->requestActivate();
    }
    return answer;
}

namespace {

QString rulesFileNameFilter() {
    return QString::fromStdString(L("JSON files")) + QStringLiteral(" (*.json *.JSON)");
}

QString zipFileNameFilter() {
    return QString::fromStdString(L("ZIP archives")) + QStringLiteral(" (*.zip *.ZIP)");
}

// A save panel that answers before the caller goes on: the place chosen
// (`suffix` added when typed without it), or none when cancelled. An empty
// `acceptLabel` keeps the panel's own.
std::optional<std::filesystem::path> modalSavePlace(const QString& filter, const QString& suffix,
                                                    const QString& acceptLabel,
                                                    const QString& suggestedName) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // With the suffix "zip", a name typed as "kit" comes back as "kit.zip", while "kit.zip" stays
    // as it is.
    dialog.setDefaultSuffix(suffix);
    if (!acceptLabel.isEmpty()) {
        dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    }
    startInHomeFolder(dialog);
    // Set after the folder, so that a bare name is offered in the home folder. AnyFile above lets
    // it name a file that does not exist yet.
    dialog.selectFile(suggestedName);
    if (execPanel(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

// An open panel for one existing file, answered the same way.
std::optional<std::filesystem::path> modalOpenFile(const QString& filter,
                                                   const QString& acceptLabel) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (!acceptLabel.isEmpty()) {
        dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    }
    startInHomeFolder(dialog);
    if (execPanel(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

} // namespace

void useFilePanels(AppModel& model) {
    // The functions stored from here on capture nothing, so they need no object of this call and
    // can run long after it has returned.
    model.intake().chooseDocumentFiles =
        [](std::function<void(std::vector<std::filesystem::path>)> then) {
            DocumentChooserDialog dialog;
            // A cancel makes no call to `then` at all, so the caller gets no word of it and must
            // not wait for one.
            if (execPanel(dialog) == QDialog::Accepted && !dialog.chosen().empty())
                then(dialog.chosen());
        };
    model.chooseFolder = [](const QString& prompt, const QString& message,
                            std::function<void(const std::filesystem::path&)> then) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        startInHomeFolder(dialog);
        dialog.setLabelText(QFileDialog::Accept, prompt);
        dialog.setWindowTitle(message);
        if (execPanel(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        then(std::filesystem::path(dialog.selectedFiles().first().toStdString()));
    };
    model.chooseSavePlace = [](const QString& suggestedName,
                               std::function<void(const QString&)> then) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QString::fromStdString(L("PDF documents")) +
                             QStringLiteral(" (*.pdf *.PDF)"));
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        startInHomeFolder(dialog);
        dialog.selectFile(suggestedName);
        if (execPanel(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        then(dialog.selectedFiles().first());
    };
    model.emails().chooseMessageSavePlace = [](const QString& suggestedName) {
        return modalSavePlace(
            QString::fromStdString(L("E-mail messages")) + QStringLiteral(" (*.eml *.EML)"),
            QStringLiteral("eml"), QString::fromStdString(L("Save")), suggestedName);
    };
    model.reviewing().chooseRulesSavePlace = [](const QString& suggestedName) {
        return modalSavePlace(rulesFileNameFilter(), QStringLiteral("json"),
                              QString::fromStdString(L("Export")), suggestedName);
    };
    model.reviewing().chooseRulesFile = [] {
        return modalOpenFile(rulesFileNameFilter(), QString::fromStdString(L("Import")));
    };
    model.handOver().chooseKitSavePlace = [](const QString& suggestedName) {
        return modalSavePlace(zipFileNameFilter(), QStringLiteral("zip"), QString(),
                              suggestedName);
    };
    model.handOver().chooseKitFile = [] { return modalOpenFile(zipFileNameFilter(), QString()); };
    model.business().chooseNotesSavePlace = [](const QString& suggestedName) {
        return modalSavePlace(rulesFileNameFilter(), QStringLiteral("json"),
                              QString::fromStdString(L("Save")), suggestedName);
    };
    model.signing().chooseCertificateFile = [] {
        return modalOpenFile(QString::fromStdString(L("Certificate files")) +
                                 QStringLiteral(" (*.p12 *.P12 *.pfx *.PFX)"),
                             QString());
    };
    model.signing().chooseCertificateSavePlace = [](const QString& suggestedName) {
        // Without a filter or a suffix, the name comes back with just the extension that was
        // suggested or typed.
        return modalSavePlace(QString(), QString(), QString(), suggestedName);
    };
    model.signing().chooseSignaturePhoto = [] {
        return modalOpenFile(QString::fromStdString(L("Pictures")) +
                                 QStringLiteral(" (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.heic "
                                                "*.HEIC *.tif *.TIF *.tiff *.TIFF)"),
                             QString());
    };
    model.showSavedFile = [](const QString& path) {
        // The desktop's file manager shows the file selected in its folder;
        // without one, the folder opens.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // Blocks the calling thread for up to 3000 milliseconds. A missing service, a missing
        // session bus and a timeout all give an error message, which leads to the fallback: for
        // "/home/u/out/kit.zip" the folder "/home/u/out" opens.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ErrorMessage)
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    };
}

} // namespace rz
