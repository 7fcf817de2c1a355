#include "documents/DetailPage.h"
#include "documents/DocumentFind.h"
#include "documents/DocumentsTypes.h"
#include "documents/PageGeometry.h"

#include <QQmlEngine>

namespace rz {

void registerDetailPageTypes() {
    constexpr const char* detail = "Rizozazez.Detail";
    qmlRegisterType<DetailPage>(detail, 1, 0, "DetailPage");
    qmlRegisterType<DocumentFind>(detail, 1, 0, "DocumentFind");
    qmlRegisterType<PageMapping>(detail, 1, 0, "PageMapping");
}

} // namespace rz
