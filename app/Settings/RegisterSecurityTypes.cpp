/*
 * Makes the four security types creatable from QML under Rizozazez.Security 1.0; the string names
 * are what QML refers to, so renaming one breaks the QML using it.
 */
#include "Settings/SecurityPresenters.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSecurityTypes() {
    constexpr const char* module = "Rizozazez.Security";
    qmlRegisterType<SecurityPaneModel>(module, 1, 0, "SecurityPaneModel");
    qmlRegisterType<StoreKeyRowsModel>(module, 1, 0, "StoreKeyRowsModel");
    qmlRegisterType<RotateStoreKeyForm>(module, 1, 0, "RotateStoreKeyForm");
    qmlRegisterType<RecoveryWordsActions>(module, 1, 0, "RecoveryWordsActions");
}

} // namespace rz
