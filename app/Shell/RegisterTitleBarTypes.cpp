#include "Shell/ShellTypes.h"
#include "Shell/TitleBarPresenter.h"
#include "Shell/TitleSearch.h"

#include <QQmlEngine>

namespace rz {

// The title bar's presenters, made in QML over the model.
void registerTitleBarTypes() {
    constexpr const char* titleBarModule = "Rizozazez.TitleBar";
    qmlRegisterType<TitleBarPresenter>(titleBarModule, 1, 0, "TitleBarPresenter");
    qmlRegisterType<TitleSearch>(titleBarModule, 1, 0, "TitleSearch");
}

} // namespace rz
