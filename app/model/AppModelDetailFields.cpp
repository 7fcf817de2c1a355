#include "income/Income.h"
#include "ledger/Edits.h"
#include "model/AppModel.h"

namespace rz {

void AppModel::saveDrafts(const QString& documentID,
                          const std::vector<std::pair<std::string, std::string>>& drafts) {
    const std::string id = documentID.toStdString();
    for (const auto& [key, text] : drafts) {
        // Asked again for every value: each refusal is reported, and nothing
        // is written past a gate that closed.
        if (!store_ || !writable()) {
            continue;
        }
        const auto now = services_.clock->now();
        try {
            Edits(*store_).set(id, key, text, now);
        } catch (const std::exception& error) {
            fail(error, documentID);
            continue;
        }
        // The issued invoice follows the document where it can; the edit
        // stands whatever it says.
        try {
            Income(*store_).sync(id, now);
        } catch (const std::exception&) {
        }
        reload();
    }
}

void AppModel::keepBoth(const QString& documentID) {
    if (!store_ || !writable()) {
        return;
    }
    try {
        Income(*store_).keepBoth(documentID.toStdString(), services_.clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
}

void AppModel::useDaysRate(const QString& documentID) {
    if (!store_ || !writable()) {
        return;
    }
    try {
        Edits(*store_).setDocumentRate(documentID.toStdString(), std::nullopt,
                                       services_.clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
}

} // namespace rz
