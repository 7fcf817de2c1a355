/*
 * Makes the business form and the recovery check creatable from QML under Rizozazez.Setup 1.0 once
 * registerBusinessStepTypes has run.
 */
#include "Setup/BusinessStep.h"
#include "Setup/RecoveryStep.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerBusinessStepTypes() {
    qmlRegisterType<BusinessStepForm>("Rizozazez.Setup", 1, 0, "BusinessStepForm");
    qmlRegisterType<RecoveryCheck>("Rizozazez.Setup", 1, 0, "RecoveryCheck");
}

} // namespace rz
