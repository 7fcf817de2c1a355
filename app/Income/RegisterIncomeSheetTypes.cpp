/*
 * Makes the presenters of the income sheets creatable in QML, as version 1.0 of the
 * "Rizozazez.Income" module; this has to run before a QML file that uses them is loaded.
 */
#include "Income/InvoiceActionsPresenter.h"
#include "Income/MarkPaidPresenter.h"
#include "Income/PayoutDetailPresenter.h"
#include "Income/RecordInvoicePresenter.h"
#include "Income/VoidInvoicePresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerIncomeSheetTypes() {
    const char* module = "Rizozazez.Income";
    // The quoted name is the one QML files write, so renaming it breaks them even if the C++ class
    // keeps its name.
    qmlRegisterType<PayoutDetailPresenter>(module, 1, 0, "PayoutDetailPresenter");
    qmlRegisterType<RecordInvoicePresenter>(module, 1, 0, "RecordInvoicePresenter");
    qmlRegisterType<MarkPaidPresenter>(module, 1, 0, "MarkPaidPresenter");
    qmlRegisterType<VoidInvoicePresenter>(module, 1, 0, "VoidInvoicePresenter");
    qmlRegisterType<InvoiceActionsPresenter>(module, 1, 0, "InvoiceActionsPresenter");
}

} // namespace rz
