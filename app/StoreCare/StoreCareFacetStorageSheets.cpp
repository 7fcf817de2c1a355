#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

namespace rz {

std::optional<QString> StoreCareFacet::markOriginalMissing(const StoreCheck::Problem& problem) {
    if (!problem.documentID)
        return std::nullopt;
    if (!model().store())
        return QString::fromStdString(
            L("No store is open.", {}, "Shown when a repair finds no store."));
    std::optional<QString> failure;
    try {
        StoreCheck(*model().store()).markMissing(*problem.documentID);
    } catch (const std::exception& error) {
        // Said beside the problem: the document is not marked, and the user
        // should not believe it is.
        failure = errorText(error);
    }
    model().reload();
    return failure;
}

} // namespace rz
