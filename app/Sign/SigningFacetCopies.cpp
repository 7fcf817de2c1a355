/*
 * Lists a document's derived copies, runs PDF tool operations and exports a copy, each through a
 * PDFTools made over the open store for that call. The operation runner returns its problem as a
 * sentence, and the variant beside it turns that sentence into the blocking report.
 */
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "pdftools/PDFTools.h"

#include <QSaveFile>
#include <stdexcept>

namespace rz {

std::vector<DerivedFileRecord> SigningFacet::copies(const QString& documentID) const {
    if (!model().store()) {
        return {};
    }
    try {
        return PDFTools(*model().store()).copies(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<Worded> SigningFacet::tool(const std::function<QString(PDFTools&)>& operation) {
    if (!model().store()) {
        return Worded::of([] { return L("No store is open."); });
    }
    QString confirmation;
    try {
        PDFTools tools(*model().store());
        // Runs on the calling thread and returns only when the work is done. If it throws, neither
        // the reload nor the toast below happens.
        confirmation = operation(tools);
    } catch (const std::exception&) {
        return errorWorded(std::current_exception());
    }
    model().reload();
    model().setToast(confirmation);
    return std::nullopt;
}

bool SigningFacet::runTool(const std::function<QString(PDFTools&)>& operation) {
    if (const std::optional<Worded> problem = tool(operation)) {
        model().setBlocked(Blocked::make(*problem));
        return false;
    }
    return true;
}

void SigningFacet::exportCopy(const DerivedFileRecord& copy, const QString& name) {
    std::vector<std::uint8_t> bytes;
    try {
        if (!model().store()) {
            // Thrown only to reach the handler below, so a missing store and an unreadable copy
            // give the same report.
            throw std::runtime_error("no store");
        }
        bytes = PDFTools(*model().store()).data(copy);
    } catch (const std::exception&) {
        model().setBlocked(Blocked::make(
            Worded::of([] { return L("The copy couldn't be read from the store."); })));
        return;
    }
    model().saveCopyBytes(std::move(bytes), name);
}

} // namespace rz
