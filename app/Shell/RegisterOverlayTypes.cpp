#include "Shell/DropTarget.h"
#include "Shell/OverlayHooks.h"
#include "Shell/OverlayLines.h"
#include "Shell/SheetFields.h"
#include "Shell/ShellTypes.h"
#include "Shell/ToastChrome.h"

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
