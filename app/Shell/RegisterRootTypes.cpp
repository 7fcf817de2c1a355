#include "Shell/CategoriesPane.h"
#include "Shell/GeneralSettings.h"
#include "Shell/NotificationsPane.h"
#include "Shell/ReopenPeriod.h"
#include "Shell/RootChoice.h"
#include "Shell/SettingsScreen.h"
#include "Shell/ShellTypes.h"
#include "Shell/SourcesPane.h"

#include <QQmlEngine>

namespace rz {

void registerRootTypes() {
    constexpr const char* module = "Rizozazez.Root";
    qmlRegisterType<RootChoice>(module, 1, 0, "RootChoice");
    qmlRegisterType<ReopenPeriod>(module, 1, 0, "ReopenPeriod");
    qmlRegisterType<SettingsScreenPresenter>(module, 1, 0, "SettingsScreenPresenter");
    qmlRegisterType<GeneralSettingsPresenter>(module, 1, 0, "GeneralSettingsPresenter");
    qmlRegisterType<NotificationsPanePresenter>(module, 1, 0, "NotificationsPanePresenter");
    qmlRegisterType<SourcesPanePresenter>(module, 1, 0, "SourcesPanePresenter");
    qmlRegisterType<CategorySettings>(module, 1, 0, "CategorySettings");
    qmlRegisterUncreatableMetaObject(RootEnums::staticMetaObject, module, 1, 0, "RootScreens",
                                     QStringLiteral("Values of the root view's choice"));
}

} // namespace rz
