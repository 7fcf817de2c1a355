#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "pdftools/PDFTools.h"

#include <QSaveFile>
#include <stdexcept>

namespace rz {

std::vector<DerivedFileRecord> AppModel::copies(const QString& documentID) const {
    if (!store_) {
        return {};
    }
    try {
        return PDFTools(*store_).copies(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<QString> AppModel::tool(const std::function<QString(PDFTools&)>& operation) {
    if (!store_) {
        return QString::fromStdString(L("No store is open."));
    }
    QString confirmation;
    try {
        PDFTools tools(*store_);
        confirmation = operation(tools);
    } catch (const std::exception& failure) {
        return errorText(failure);
    }
    reload();
    setToast(confirmation);
    return std::nullopt;
}

bool AppModel::runTool(const std::function<QString(PDFTools&)>& operation) {
    if (const std::optional<QString> problem = tool(operation)) {
        setBlocked(Blocked::make(*problem));
        return false;
    }
    return true;
}

void AppModel::exportCopy(const DerivedFileRecord& copy, const QString& name) {
    std::vector<std::uint8_t> bytes;
    try {
        if (!store_) {
            throw std::runtime_error("no store");
        }
        bytes = PDFTools(*store_).data(copy);
    } catch (const std::exception&) {
        setBlocked(Blocked::make(
            QString::fromStdString(L("The copy couldn't be read from the store."))));
        return;
    }
    saveCopyBytes(std::move(bytes), name);
}

} // namespace rz
