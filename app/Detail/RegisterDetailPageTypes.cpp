/*
 * Registers three classes for QML under their own names, in one module and version, which has to
 * happen before QML creating them is loaded.
 */
#include "Detail/DetailPage.h"
#include "Detail/DocumentFind.h"
#include "Detail/PageGeometry.h"
#include "Documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerDetailPageTypes() {
    constexpr const char* detail = "Rizozazez.Detail";
    qmlRegisterType<DetailPage>(detail, 1, 0, "DetailPage");
    qmlRegisterType<DocumentFind>(detail, 1, 0, "DocumentFind");
    qmlRegisterType<PageMapping>(detail, 1, 0, "PageMapping");
}

} // namespace rz
