#include "Documents/DocumentsFrame.h"
#include "Documents/DocumentsTypes.h"
#include "Documents/RailRows.h"

#include <QQmlEngine>

namespace rz {

void registerFrameTypes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // Made in QML over the application model.
    qmlRegisterType<DocumentsFrame>("Rizozazez.Documents", 1, 0, "DocumentsFrame");
    qmlRegisterType<RailRows>("Rizozazez.Documents", 1, 0, "RailRows");
}

} // namespace rz
