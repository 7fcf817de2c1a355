#include "shell/CategoriesPane.h"
#include "shell/GeneralSettings.h"
#include "shell/NotificationsPane.h"
#include "shell/SourcesPane.h"
#include "shell/ReopenPeriod.h"
#include "shell/RootChoice.h"
#include "shell/SettingsScreen.h"
#include "shell/ShellTypes.h"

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
