/*
 * Makes IntakeReportPresenter creatable from QML; it must run before QML importing it loads.
 */
#include "Intake/IntakeReportPresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerIntakeTypes() {
    qmlRegisterType<IntakeReportPresenter>("Rizozazez.Intake", 1, 0, "IntakeReportPresenter");
}

} // namespace rz
