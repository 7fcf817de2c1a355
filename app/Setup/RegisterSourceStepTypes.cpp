/*
 * Registers the source step's form and the first scan's counts as QML types in Rizozazez.Setup
 * 1.0.
 */
#include "Setup/ScanStep.h"
#include "Setup/SourceStep.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSourceStepTypes() {
    qmlRegisterType<SourceStepForm>("Rizozazez.Setup", 1, 0, "SourceStepForm");
    qmlRegisterType<ScanStepCounts>("Rizozazez.Setup", 1, 0, "ScanStepCounts");
}

} // namespace rz
