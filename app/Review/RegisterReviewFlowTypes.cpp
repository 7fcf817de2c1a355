/*
 * Registers the review flow's C++ classes as QML types in one module at version 1.0; this has to
 * run before any QML that imports the module is loaded, or the import fails.
 */
#include "Review/BulkApprove.h"
#include "Review/ReviewBars.h"
#include "Review/ReviewSheets.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerReviewFlowTypes() {
    constexpr const char* module = "Rizozazez.Review";
    qmlRegisterType<ReviewSheets>(module, 1, 0, "ReviewSheets");
    qmlRegisterType<QuickLook>(module, 1, 0, "QuickLook");
    qmlRegisterType<VatPicker>(module, 1, 0, "VatPicker");
    qmlRegisterType<CategoryPicker>(module, 1, 0, "CategoryPicker");
    qmlRegisterType<BulkApprove>(module, 1, 0, "BulkApprove");
    qmlRegisterType<ReviewBars>(module, 1, 0, "ReviewBars");
}

} // namespace rz
