#include "core/Localized.h"
#include "ledger/Entities.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "search/Search.h"
#include "sign/Signing.h"
#include "store/Business.h"

#include <algorithm>

namespace rz {

std::optional<Search::Email> AppModel::emailFor(const QString& documentID) {
    if (!store_) {
        return std::nullopt;
    }
    try {
        return Search(*store_).emailForDocument(documentID.toStdString());
    } catch (const std::exception&) {
        // A mail that cannot be read is a link not offered; nothing is lost.
        return std::nullopt;
    }
}

} // namespace rz
