#include "documents/ChecksChipPresenter.h"
#include "documents/DocumentsTypes.h"
#include "documents/LineItemsPresenter.h"
#include "documents/RelatedLinePresenter.h"
#include "documents/SignedCopiesPresenter.h"

#include <QQmlEngine>

namespace rz {

void registerDetailExtraTypes() {
    qmlRegisterType<LineItemsPresenter>("Rizozazez.Detail", 1, 0, "LineItems");
    qmlRegisterType<ChecksChipPresenter>("Rizozazez.Detail", 1, 0, "ChecksList");
    qmlRegisterType<SignedCopiesPresenter>("Rizozazez.Detail", 1, 0, "SignedCopyList");
    qmlRegisterType<RelatedLinePresenter>("Rizozazez.Detail", 1, 0, "RelatedDocument");
}

} // namespace rz
