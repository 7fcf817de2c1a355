/*
 * Registers both mailbox forms under one QML module, version 1.0, so that QML can create them by
 * name.
 */
#include "Mailbox/AddMailboxForm.h"
#include "Mailbox/FolderChooserForm.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerMailboxSheetTypes() {
    constexpr const char* module = "Rizozazez.Mailbox";
    qmlRegisterType<AddMailboxForm>(module, 1, 0, "AddMailboxForm");
    qmlRegisterType<FolderChooserForm>(module, 1, 0, "FolderChooserForm");
}

} // namespace rz
