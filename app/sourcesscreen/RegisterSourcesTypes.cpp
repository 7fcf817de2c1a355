#include "sections/SectionTypes.h"
#include "sourcesscreen/FlowLayout.h"
#include "sourcesscreen/SourceDetailModel.h"
#include "sourcesscreen/SourcesScreenModel.h"

#include <QQmlEngine>

namespace rz {

void registerSourcesTypes() {
    constexpr const char* module = "Rizozazez.Sources";
    qmlRegisterType<SourcesScreenModel>(module, 1, 0, "SourcesScreenModel");
    qmlRegisterType<SourceDetailModel>(module, 1, 0, "SourceDetailModel");
    qmlRegisterType<FlowLayout>(module, 1, 0, "FlowLayout");
}

} // namespace rz
