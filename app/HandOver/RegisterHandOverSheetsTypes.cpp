/*
 * Registers three hand-over types with QML under one module, version 1.0. It has to run before QML
 * that uses them is loaded.
 */
#include "HandOver/CoverPreviewPages.h"
#include "HandOver/PresetChoice.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerHandOverSheetTypes() {
    constexpr const char* module = "Rizozazez.HandOver";
    qmlRegisterType<PresetChoice>(module, 1, 0, "PresetChoice");
    qmlRegisterType<CoverPreviewPages>(module, 1, 0, "CoverPreviewPages");
    qmlRegisterType<CoverPageImage>(module, 1, 0, "CoverPageImage");
}

} // namespace rz
