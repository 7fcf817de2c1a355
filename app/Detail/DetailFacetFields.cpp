#include "Detail/DetailFacet.h"
#include "income/Income.h"
#include "ledger/Edits.h"
#include "model/AppModel.h"

namespace rz {

void DetailFacet::saveDrafts(const QString& documentID,
                             const std::vector<std::pair<std::string, std::string>>& drafts) {
    const std::string id = documentID.toStdString();
    for (const auto& [key, text] : drafts) {
        // Asked again for every value: each refusal is reported, and nothing
        // is written past a gate that closed.
        if (!model().store() || !model().writable()) {
            continue;
        }
        const auto now = model().services().clock->now();
        try {
            Edits(*model().store()).set(id, key, text, now);
        } catch (const std::exception& error) {
            model().fail(error, documentID);
            continue;
        }
        // The issued invoice follows the document where it can; the edit
        // stands whatever it says.
        try {
            Income(*model().store()).sync(id, now);
        } catch (const std::exception&) {
        }
        model().reload();
    }
}

void DetailFacet::keepBoth(const QString& documentID) {
    if (!model().store() || !model().writable()) {
        return;
    }
    try {
        Income(*model().store())
            .keepBoth(documentID.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    model().reload();
}

void DetailFacet::useDaysRate(const QString& documentID) {
    if (!model().store() || !model().writable()) {
        return;
    }
    try {
        Edits(*model().store())
            .setDocumentRate(documentID.toStdString(), std::nullopt,
                             model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    model().reload();
}

} // namespace rz
