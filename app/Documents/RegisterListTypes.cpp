/*
 * Registers the document list's rows, its header and the search chips with QML under one module
 * name, before any QML importing them loads.
 */
#include "Documents/DocumentListModel.h"
#include "Documents/DocumentsTypes.h"
#include "Documents/SearchChips.h"

#include <QQmlEngine>

namespace rz {

void registerListTypes() {
    constexpr const char* module = "Rizozazez.Documents";
    qmlRegisterType<DocumentListRows>(module, 1, 0, "DocumentListRows");
    qmlRegisterType<DocumentListHeader>(module, 1, 0, "DocumentListHeader");
    qmlRegisterType<SearchFilterChipsModel>(module, 1, 0, "SearchFilterChipsModel");
}

} // namespace rz
