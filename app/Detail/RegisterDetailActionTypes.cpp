/*
 * Registers three presenters as types QML can create from Rizozazez.Detail 1.0; this has to run
 * before QML that uses them is loaded.
 */
#include "Detail/DetailActions.h"
#include "Detail/EmailPopover.h"
#include "Detail/LinksRow.h"
#include "Documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerDetailActionTypes() {
    qmlRegisterType<DetailActionsPresenter>("Rizozazez.Detail", 1, 0, "DetailActions");
    qmlRegisterType<LinksRowPresenter>("Rizozazez.Detail", 1, 0, "DocumentLinks");
    qmlRegisterType<EmailPopoverPresenter>("Rizozazez.Detail", 1, 0, "SourceEmail");
}

} // namespace rz
