/*
 * Registers three C++ types with the QML engine under one module at version 1.0; QML can import
 * and create them once this has run.
 */
#include "Sources/FlowLayout.h"
#include "Sources/SourceDetailModel.h"
#include "Sources/SourcesScreenModel.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSourcesTypes() {
    constexpr const char* module = "Rizozazez.Sources";
    qmlRegisterType<SourcesScreenModel>(module, 1, 0, "SourcesScreenModel");
    qmlRegisterType<SourceDetailModel>(module, 1, 0, "SourceDetailModel");
    qmlRegisterType<FlowLayout>(module, 1, 0, "FlowLayout");
}

} // namespace rz
