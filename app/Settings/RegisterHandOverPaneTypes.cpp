/*
 * Makes ExportSettings and EmailTemplateSettings creatable from QML that imports
 * Rizozazez.SettingsPanes 1.0, so it has to run before such QML loads.
 */
#include "Settings/EmailTemplateSettings.h"
#include "Settings/ExportSettings.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerHandOverPaneTypes() {
    constexpr const char* module = "Rizozazez.SettingsPanes";
    qmlRegisterType<ExportSettings>(module, 1, 0, "ExportSettings");
    qmlRegisterType<EmailTemplateSettings>(module, 1, 0, "EmailTemplateSettings");
}

} // namespace rz
