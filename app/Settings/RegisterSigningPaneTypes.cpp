/*
 * Makes SigningSettings creatable from QML that imports Rizozazez.SettingsPanes 1.0.
 */
#include "Settings/SigningSettings.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSigningPaneTypes() {
    qmlRegisterType<SigningSettings>("Rizozazez.SettingsPanes", 1, 0, "SigningSettings");
}

} // namespace rz
