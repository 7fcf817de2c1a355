/*
 * Makes the rates, network and update-check types creatable from QML under Rizozazez.SettingsPanes
 * 1.0, and has to run before QML that uses them loads.
 */
#include "Settings/NetworkPane.h"
#include "Settings/RatesPane.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRatesNetworkTypes() {
    constexpr const char* module = "Rizozazez.SettingsPanes";
    qmlRegisterType<RatesSettings>(module, 1, 0, "RatesSettings");
    qmlRegisterType<NetworkSettings>(module, 1, 0, "NetworkSettings");
    qmlRegisterType<UpdateCheckSwitch>(module, 1, 0, "UpdateCheckSwitch");
}

} // namespace rz
