/*
 * Registers four presenters as QML types of Rizozazez.Detail 1.0. The quoted names are the ones
 * QML writes and differ from the class names, so changing one breaks the QML that uses it.
 */
#include "Detail/ChecksChipPresenter.h"
#include "Detail/LineItemsPresenter.h"
#include "Detail/RelatedLinePresenter.h"
#include "Detail/SignedCopiesPresenter.h"
#include "Documents/DocumentsTypes.h"

#include <QQmlEngine>

namespace rz {

void registerDetailExtraTypes() {
    qmlRegisterType<LineItemsPresenter>("Rizozazez.Detail", 1, 0, "LineItems");
    qmlRegisterType<ChecksChipPresenter>("Rizozazez.Detail", 1, 0, "ChecksList");
    qmlRegisterType<SignedCopiesPresenter>("Rizozazez.Detail", 1, 0, "SignedCopyList");
    qmlRegisterType<RelatedLinePresenter>("Rizozazez.Detail", 1, 0, "RelatedDocument");
}

} // namespace rz
