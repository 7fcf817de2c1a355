#pragma once

#include "theme/ModelPresenter.h"
#include "model/Worded.h"

#include <QString>
#include <filesystem>
#include <optional>

namespace rz {

// The import-certificate sheet for QML, as `ImportCertificateForm { model }`:
// the chosen .p12 file, the last problem, and the import itself. The
// password is only passed through to the model, never kept here.
class ImportCertificateForm : public ModelPresenter {
    Q_OBJECT
    // The chosen file's name; empty while none is chosen.
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    explicit ImportCertificateForm(QObject* parent = nullptr);

    QString fileName() const;
    bool hasFile() const { return file_.has_value(); }
    QString problem() const { return QString::fromStdString(problem_.text()); }

    // Asks for the file through the model's chooser; a cancelled choice
    // keeps the one before.
    Q_INVOKABLE void choose();
    Q_INVOKABLE void chooseFile(const QString& path);
    // Reads the file and imports it with the password. True when the sheet
    // closes (`imported` told first with the first imported certificate the
    // store lists); false keeps it open with the problem line.
    Q_INVOKABLE bool importNow(const QString& password);

Q_SIGNALS:
    void imported(const QString& certificateID);

private:
    std::optional<std::filesystem::path> file_;
    // Worded when read: the sheet stays open across a change of language.
    Worded problem_;
};

} // namespace rz
