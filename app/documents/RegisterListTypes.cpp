#include "documents/DocumentListModel.h"
#include "documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerListTypes() {
    constexpr const char* module = "Rizozazez.Documents";
    qmlRegisterType<DocumentListRows>(module, 1, 0, "DocumentListRows");
    qmlRegisterType<DocumentListHeader>(module, 1, 0, "DocumentListHeader");
}

} // namespace rz
