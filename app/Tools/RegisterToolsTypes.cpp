/*
 * Lets QML create the tool sheet's form and the tools menu's actions from one module, version 1.0.
 */
#include "Tools/ToolSheetForm.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerToolsTypes() {
    constexpr const char* module = "Rizozazez.Tools";
    qmlRegisterType<ToolSheetForm>(module, 1, 0, "ToolSheetForm");
    qmlRegisterType<ToolsMenuActions>(module, 1, 0, "ToolsMenuActions");
}

} // namespace rz
