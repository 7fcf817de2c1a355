#pragma once

#include "Shell/DropInbox.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rz {

class AppModel;

// The main window as a drop target for files. A drop whose URL list
// ("text/uri-list") names local files hands them, in the order of the drop,
// to the model's intake (links that are not local files are passed over). A
// drop with no file of this computer that carries a document's data is
// written into a fresh folder of the private drop inbox first, and those
// files are taken in. Links alone are taken, with nothing to add; anything
// else is refused. The answer comes at once: the intake reads the files in
// the background.
class DropTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)

public:
    // Hands files to the intake, with the inbox folder they were written
    // into, if any.
    using Intake = std::function<void(std::vector<std::filesystem::path> files,
                                      std::optional<std::filesystem::path> inbox)>;

    // Hands files to the model's intake; the inbox is the model's.
    explicit DropTarget(QObject* parent = nullptr);
    DropTarget(AppModel& model, Intake intake, std::filesystem::path inboxRoot,
               QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);

    // The drop: its URLs, and its data as {type, name, bytes} maps (bytes an
    // ArrayBuffer or a byte array; name the sender's suggested file name).
    // True takes the drop.
    Q_INVOKABLE bool take(const QList<QUrl>& urls, const QVariantList& data);
    bool take(const std::vector<std::string>& urls, const std::vector<DroppedData>& data);
    // The formats of a drag whose data a drop would take, in the drag's order.
    Q_INVOKABLE QStringList dataTypes(const QStringList& formats) const;
    // Whether a drag with these formats can be dropped here.
    Q_INVOKABLE bool accepts(const QStringList& formats) const;

Q_SIGNALS:
    void modelChanged();

private:
    std::filesystem::path inboxRoot() const;

    QPointer<AppModel> model_;
    Intake intake_;
    std::optional<std::filesystem::path> inboxRoot_;
};

} // namespace rz
