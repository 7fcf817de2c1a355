#include "shell/DropTarget.h"
#include "shell/OverlayHooks.h"
#include "shell/OverlayLines.h"
#include "shell/SheetFields.h"
#include "shell/ShellTypes.h"
#include "shell/ToastChrome.h"

#include <QQmlEngine>

namespace rz {

void registerOverlayTypes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    constexpr const char* module = "Rizozazez.Overlays";
    qRegisterMetaType<ToastChrome>();
    qmlRegisterType<OverlayLines>(module, 1, 0, "OverlayLines");
    qmlRegisterType<SheetFields>(module, 1, 0, "SheetFields");
    qmlRegisterType<DropTarget>(module, 1, 0, "DropTarget");
    static ToastLooks looks;
    QQmlEngine::setObjectOwnership(&looks, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance(module, 1, 0, "ToastLooks", &looks);
    OverlayHooks& hooks = OverlayHooks::shared();
    QQmlEngine::setObjectOwnership(&hooks, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance(module, 1, 0, "OverlayHooks", &hooks);
}

} // namespace rz
