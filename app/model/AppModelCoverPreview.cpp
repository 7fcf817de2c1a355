#include "model/AppModel.h"

namespace rz {

void AppModel::previewCoverSheet(const BundleScope& scope, const QString& title) {
    (void)scope;
    (void)title;
}

} // namespace rz
