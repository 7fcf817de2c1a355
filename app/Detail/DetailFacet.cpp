#include "Detail/DetailFacet.h"

#include "core/Localized.h"
#include "ledger/Entities.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "search/Search.h"
#include "sign/Signing.h"
#include "store/Business.h"

#include <algorithm>

namespace rz {

DetailFacet::DetailFacet(AppModel& model) : ModelFacet(model) {}

DetailFacet& DetailFacet::of(const AppModel& model) {
    return model.detail();
}

std::optional<Search::Email> DetailFacet::emailFor(const QString& documentID) {
    if (!model().store()) {
        return std::nullopt;
    }
    try {
        return Search(*model().store()).emailForDocument(documentID.toStdString());
    } catch (const std::exception&) {
        // A mail that cannot be read is a link not offered; nothing is lost.
        return std::nullopt;
    }
}

} // namespace rz
