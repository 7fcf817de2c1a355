/*
 * Registers StatisticsScreenModel with QML, which has to happen before a screen importing the
 * module loads.
 */
#include "Statistics/StatisticsScreenModel.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerStatisticsTypes() {
    constexpr const char* module = "Rizozazez.Statistics";
    qmlRegisterType<StatisticsScreenModel>(module, 1, 0, "StatisticsScreenModel");
}

} // namespace rz
