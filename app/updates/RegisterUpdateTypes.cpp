#include "Shell/ShellTypes.h"
#include "updates/Updates.h"

#include <QtQml/qqml.h>

namespace rz {

// "Check for Updates…" reaches the process's checker as Updates.shared, and
// its alert reads `report`.
void registerUpdateTypes() {
    qRegisterMetaType<UpdateReport>();
    qRegisterMetaType<UpdateOutcome>();
    qmlRegisterSingletonInstance("Rizozazez.Updates", 1, 0, "Updates", &Updates::shared());
}

} // namespace rz
