/*
 * Exposes SetupAssistant to QML as SetupFrame, the name QML code must use.
 */
#include "Setup/SetupAssistant.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSetupTypes() {
    qmlRegisterType<SetupAssistant>("Rizozazez.Setup", 1, 0, "SetupFrame");
}

} // namespace rz
