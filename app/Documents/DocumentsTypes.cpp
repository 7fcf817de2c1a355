/*
 * Registers the documents screen's QML types by calling each part's own registration function in
 * turn.
 */
#include "Documents/DocumentsTypes.h"

namespace rz {

void registerDocumentsTypes() {
    registerFrameTypes();
    registerListTypes();
    registerSheetTypes();
    registerDetailPageTypes();
    registerDetailFieldTypes();
    registerDetailExtraTypes();
    registerDetailActionTypes();
}

} // namespace rz
