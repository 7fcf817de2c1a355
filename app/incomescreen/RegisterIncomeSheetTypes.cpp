/*
 * Makes five presenters creatable from QML under one module at version 1.0;
 * registerIncomeSheetTypes() has to run before QML that imports the module is loaded.
 */
#include "incomescreen/InvoiceActionsPresenter.h"
#include "incomescreen/MarkPaidPresenter.h"
#include "incomescreen/PayoutDetailPresenter.h"
#include "incomescreen/RecordInvoicePresenter.h"
#include "incomescreen/VoidInvoicePresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerIncomeSheetTypes() {
    const char* module = "Rizozazez.Income";
    // The quoted name is what QML writes, so the two must change together.
    qmlRegisterType<PayoutDetailPresenter>(module, 1, 0, "PayoutDetailPresenter");
    qmlRegisterType<RecordInvoicePresenter>(module, 1, 0, "RecordInvoicePresenter");
    qmlRegisterType<MarkPaidPresenter>(module, 1, 0, "MarkPaidPresenter");
    qmlRegisterType<VoidInvoicePresenter>(module, 1, 0, "VoidInvoicePresenter");
    qmlRegisterType<InvoiceActionsPresenter>(module, 1, 0, "InvoiceActionsPresenter");
}

} // namespace rz
