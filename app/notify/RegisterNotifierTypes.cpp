#include "Shell/ShellTypes.h"
#include "notify/NotificationResponses.h"

#include <QQmlEngine>

namespace rz {

void registerNotifierTypes() {
    // The settings window takes its pending pane from here.
    qmlRegisterSingletonInstance("Rizozazez.Notify", 1, 0, "SettingsRoute",
                                 &SettingsRoute::shared());
    qmlRegisterUncreatableMetaObject(SettingsGroups::staticMetaObject, "Rizozazez.Notify", 1, 0,
                                     "SettingsGroup", QStringLiteral("An enumeration"));
}

} // namespace rz
