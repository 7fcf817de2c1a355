/*
 * Makes the export and e-mail template settings creatable from QML, as types of version 1.0 of the
 * Rizozazez.SettingsPanes module.
 */
#include "sections/SectionTypes.h"
#include "settingspanes/EmailTemplateSettings.h"
#include "settingspanes/ExportSettings.h"

#include <QQmlEngine>

namespace rz {

void registerHandOverPaneTypes() {
    constexpr const char* module = "Rizozazez.SettingsPanes";
    qmlRegisterType<ExportSettings>(module, 1, 0, "ExportSettings");
    qmlRegisterType<EmailTemplateSettings>(module, 1, 0, "EmailTemplateSettings");
}

} // namespace rz
