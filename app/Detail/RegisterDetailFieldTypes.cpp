/*
 * Makes DetailFieldsPresenter creatable from QML as DetailFields in Rizozazez.Detail 1.0.
 */
#include "Detail/DetailFieldsPresenter.h"
#include "Documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerDetailFieldTypes() {
    qmlRegisterType<DetailFieldsPresenter>("Rizozazez.Detail", 1, 0, "DetailFields");
}

} // namespace rz
