/*
 * Registers the income screen's list, detail, status and frame types for QML under the module name
 * the sheet types also use, so type names must stay distinct across both functions.
 */
#include "Income/IncomePresenters.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerIncomeTypes() {
    qmlRegisterType<InvoiceListPresenter>("Rizozazez.Income", 1, 0, "InvoiceListPresenter");
    qmlRegisterType<PayoutListPresenter>("Rizozazez.Income", 1, 0, "PayoutListPresenter");
    qmlRegisterType<InvoiceStatusPillPresenter>("Rizozazez.Income", 1, 0,
                                                "InvoiceStatusPillPresenter");
    qmlRegisterType<IncomeScreenFrame>("Rizozazez.Income", 1, 0, "IncomeScreenFrame");
    qmlRegisterType<InvoiceDetailPresenter>("Rizozazez.Income", 1, 0, "InvoiceDetailPresenter");
}

} // namespace rz
