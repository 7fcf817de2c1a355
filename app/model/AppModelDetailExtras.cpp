#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/SigningFacet.h"
#include "sign/Signing.h"

#include <QSaveFile>
#include <stdexcept>

namespace rz {

std::vector<LineItems::Line> AppModel::lineItems(const QString& documentID) {
    if (!store_) {
        return {};
    }
    const std::string id = documentID.toStdString();
    try {
        return store_->writer().read(
            [&](Connection& connection) { return LineItems::saved(id, connection); });
    } catch (const std::exception&) {
        // The section is left out; the document itself shows as usual.
        return {};
    }
}

std::vector<SignatureEventRecord> AppModel::signedCopies(const QString& documentID) {
    if (!store_) {
        return {};
    }
    try {
        return Signing(*store_).signedCopies(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

void AppModel::startSigning(const QString& documentID,
                            const std::optional<SignatureEventRecord>& over) {
    signing().setSignReturn(section_.value_or(Section::review));
    signing().setSigningDocumentID(documentID);
    signing().setSigningOver(over);
    setEditing(false);
    go(Section::sign);
}

void AppModel::exportSignedCopy(const SignatureEventRecord& copy, const QString& suggestedName) {
    std::vector<std::uint8_t> bytes;
    try {
        if (!store_) {
            throw std::runtime_error("no store");
        }
        bytes = store_->readFile(copy.signedPath);
    } catch (const std::exception&) {
        setBlocked(Blocked::make(
            QString::fromStdString(L("The signed copy couldn't be read from the store."))));
        return;
    }
    saveCopyBytes(std::move(bytes), suggestedName);
}

void AppModel::saveCopyBytes(std::vector<std::uint8_t> bytes, const QString& suggestedName) {
    if (!chooseSavePlace) {
        return;
    }
    chooseSavePlace(suggestedName, [this, bytes = std::move(bytes)](const QString& place) {
        // Written beside the chosen name and put in its place once complete,
        // so that a failed write never leaves half a PDF there.
        QSaveFile file(place);
        const bool written =
            file.open(QIODevice::WriteOnly) &&
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
            file.commit();
        if (!written) {
            const QString why = file.errorString();
            setBlocked(Blocked::make(QString::fromStdString(
                L("Couldn't save it there: %@", {why.toStdString()},
                  "Saving a signed copy: the system's description of the failure follows"))));
            return;
        }
        if (showSavedFile) {
            showSavedFile(place);
        }
    });
}

} // namespace rz
