/*
 * Registers the types behind the sheets with QML under two modules: comparing and rejected matches
 * in one, scroll syncing and the original file's view in the other. QML must import the matching
 * module, and registration must come before it loads.
 */
#include "Documents/CompareSheetPresenter.h"
#include "Documents/DocumentsTypes.h"
#include "Documents/OriginalFileView.h"
#include "Documents/RejectedMatchPresenter.h"
#include "Documents/ScrollSync.h"

#include <QQmlEngine>

namespace rz {

void registerSheetTypes() {
    constexpr const char* documents = "Rizozazez.Documents";
    qmlRegisterType<CompareSheetPresenter>(documents, 1, 0, "CompareSheetPresenter");
    qmlRegisterType<PairCompare>(documents, 1, 0, "PairCompare");
    qmlRegisterType<RejectedMatchPresenter>(documents, 1, 0, "RejectedMatchPresenter");
    constexpr const char* detail = "Rizozazez.Detail";
    qmlRegisterType<ScrollSync>(detail, 1, 0, "ScrollSync");
    qmlRegisterType<OriginalFileView>(detail, 1, 0, "OriginalFileView");
}

} // namespace rz
