#include "AppLock/AppLock.h"
#include "Shell/ShellTypes.h"

#include <QQmlEngine>

namespace rz {

// The app lock reaches QML as the singleton `AppLock` of module
// "Rizozazez.Lock" 1.0 (`import Rizozazez.Lock`). The shared lock is made on
// first use from QML, so a program that installs its own lock
// (AppLock::installShared) must do so before a screen reads it.
void registerAppLockTypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterSingletonType<AppLock>(
        "Rizozazez.Lock", 1, 0, "AppLock", [](QQmlEngine*, QJSEngine*) -> QObject* {
            auto& lock = AppLock::shared();
            QQmlEngine::setObjectOwnership(&lock, QQmlEngine::CppOwnership);
            return &lock;
        });
}

} // namespace rz
