/*
 * Reads a document's invoice lines and signed copies for display, opens the sign section and
 * exports a signed copy. The two reads turn a missing store or a failure into an empty list, while
 * the export turns either into the blocking report.
 */
#include "Detail/DetailFacet.h"
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "sign/Signing.h"

#include <stdexcept>

namespace rz {

std::vector<LineItems::Line> DetailFacet::lineItems(const QString& documentID) {
    if (!model().store()) {
        return {};
    }
    const std::string id = documentID.toStdString();
    try {
        return model().store()->writer().read(
            [&](Connection& connection) { return LineItems::saved(id, connection); });
    } catch (const std::exception&) {
        // The section is left out; the document itself shows as usual.
        return {};
    }
}

std::vector<SignatureEventRecord> DetailFacet::signedCopies(const QString& documentID) {
    if (!model().store()) {
        return {};
    }
    try {
        return Signing(*model().store()).signedCopies(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

void DetailFacet::startSigning(const QString& documentID,
                               const std::optional<SignatureEventRecord>& over) {
    // The section shown now is recorded before go changes it; read afterwards, it would be the
    // sign section itself and signing would return to where it already is.
    model().signing().setSignReturn(model().section().value_or(Section::review));
    model().signing().setSigningDocumentID(documentID);
    model().signing().setSigningOver(over);
    model().setEditing(false);
    model().go(Section::sign);
}

void DetailFacet::exportSignedCopy(const SignatureEventRecord& copy, const QString& suggestedName) {
    std::vector<std::uint8_t> bytes;
    try {
        if (!model().store()) {
            // Thrown only to reach the handler below, so that a missing store gives the same
            // report as a file that cannot be read.
            throw std::runtime_error("no store");
        }
        bytes = model().store()->readFile(copy.signedPath);
    } catch (const std::exception&) {
        model().setBlocked(Blocked::make(
            Worded::of([] { return L("The signed copy couldn't be read from the store."); })));
        return;
    }
    model().saveCopyBytes(std::move(bytes), suggestedName);
}

} // namespace rz
