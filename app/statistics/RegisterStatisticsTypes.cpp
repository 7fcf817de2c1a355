#include "sections/SectionTypes.h"
#include "statistics/SearchFilterChipsModel.h"
#include "statistics/StatisticsScreenModel.h"

#include <QQmlEngine>

namespace rz {

void registerStatisticsTypes() {
    constexpr const char* module = "Rizozazez.Statistics";
    qmlRegisterType<StatisticsScreenModel>(module, 1, 0, "StatisticsScreenModel");
    qmlRegisterType<SearchFilterChipsModel>(module, 1, 0, "SearchFilterChipsModel");
}

} // namespace rz
