/*
 * Decides what a drop brings in: local files named by its links come first, and document data
 * carried by the drag is used only when there are none. One overload of take turns Qt values into
 * standard ones, and the other makes the choice. The result goes to the intake function if one was
 * given, otherwise to the model. Data has to be written to the inbox before it can be handed on,
 * and a failure there becomes the model's error message.
 */
#include "Shell/DropTarget.h"

#include "Intake/IntakeFacet.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "sources/DroppedFiles.h"

#include <QByteArray>

namespace rz {

DropTarget::DropTarget(QObject* parent) : QObject(parent) {}

DropTarget::DropTarget(AppModel& model, Intake intake, std::filesystem::path inboxRoot,
                       QObject* parent)
    : QObject(parent), model_(&model), intake_(std::move(intake)),
      inboxRoot_(std::move(inboxRoot)) {}

QObject* DropTarget::model() const {
    return model_;
}

void DropTarget::setModel(QObject* object) {
    // An object of another type casts to null, so setting one clears the model.
    auto* model = qobject_cast<AppModel*>(object);
    if (model == model_) {
        return;
    }
    model_ = model;
    Q_EMIT modelChanged();
}

// Looked up anew for each drop, so a later change in the model counts. A root given to the
// constructor wins, even an empty one.
std::filesystem::path DropTarget::inboxRoot() const {
    if (inboxRoot_) {
        return *inboxRoot_;
    }
    if (model_ && !model_->intake().dropInboxRoot.empty()) {
        return model_->intake().dropInboxRoot;
    }
    return DroppedFiles::inboxRoot();
}

QStringList DropTarget::dataTypes(const QStringList& formats) const {
    QStringList types;
    for (const QString& format : formats) {
        if (DropInbox::takesType(format.toStdString())) {
            types << format;
        }
    }
    return types;
}

bool DropTarget::accepts(const QStringList& formats) const {
    // Links are accepted before it is known whether they lead to local files; take() sorts that
    // out.
    return formats.contains(QStringLiteral("text/uri-list")) || !dataTypes(formats).isEmpty();
}

bool DropTarget::take(const QList<QUrl>& urls, const QVariantList& data) {
    std::vector<std::string> texts;
    for (const QUrl& url : urls) {
        texts.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    }
    std::vector<DroppedData> items;
    for (const QVariant& entry : data) {
        // An entry that is not a map gives an empty type, which is filtered out later.
        const QVariantMap map = entry.toMap();
        const QByteArray bytes = map.value(QStringLiteral("bytes")).toByteArray();
        items.push_back({map.value(QStringLiteral("name")).toString().toStdString(),
                         map.value(QStringLiteral("type")).toString().toStdString(),
                         std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
    return take(texts, items);
}

// Returns whether the drop was taken, not whether anything was added: a failed write also returns
// true.
bool DropTarget::take(const std::vector<std::string>& urls, const std::vector<DroppedData>& data) {
    // One receiver gets the files. The inbox is set only for files written here, which tells them
    // from files that were already on disk.
    const auto handOn = [this](std::vector<std::filesystem::path> files,
                               std::optional<std::filesystem::path> inbox) {
        if (intake_) {
            intake_(std::move(files), std::move(inbox));
        } else if (model_) {
            model_->intake().addDocuments(files, false, inbox);
        }
    };
    std::vector<std::filesystem::path> files;
    for (const std::string& url : urls) {
        if (auto file = DroppedFiles::localFile(url)) {
            files.push_back(std::move(*file));
        }
    }
    // Files win over data, so a drag that carries an image both as a file and as bytes adds it
    // once. Links that are not local files are passed over here.
    if (!files.empty()) {
        handOn(std::move(files), std::nullopt);
        return true;
    }
    // No file here: the data the drag carries, if it is a document's.
    std::vector<DroppedData> documents;
    // One fitting format is enough for a drag to be accepted, so the other items are sorted out
    // here.
    for (const DroppedData& item : data) {
        if (DropInbox::takesType(item.mimeType)) {
            documents.push_back(item);
        }
    }
    if (documents.empty()) {
        if (urls.empty()) {
            return false;
        }
        // Only links that are not files here (a web page): taken, and the
        // intake says there was nothing to add.
        handOn({}, std::nullopt);
        return true;
    }
    try {
        DropDelivery delivery = DropInbox::write(documents, inboxRoot());
        // Still inside the try block, so an error thrown by the receiver is reported in the same
        // way as a failed write.
        handOn(std::move(delivery.files), std::move(delivery.folder));
    } catch (const std::exception& error) {
        if (model_) {
            model_->setWordedErrorMessage(errorWorded(std::current_exception()));
        }
    }
    return true;
}

} // namespace rz
