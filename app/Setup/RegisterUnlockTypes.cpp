/*
 * Registers three types under one shared module name; this has to run before QML that imports
 * Rizozazez.Setup is loaded.
 */
#include "Setup/AccountantStep.h"
#include "Setup/UnlockForm.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerUnlockTypes() {
    constexpr const char* module = "Rizozazez.Setup";
    qmlRegisterType<UnlockForm>(module, 1, 0, "UnlockForm");
    qmlRegisterType<AccountantForm>(module, 1, 0, "AccountantForm");
    qmlRegisterType<DoneSummary>(module, 1, 0, "DoneSummary");
}

} // namespace rz
