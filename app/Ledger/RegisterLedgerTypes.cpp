/*
 * Makes the ledger's C++ classes known to QML as module Rizozazez.Ledger 1.0; it has to run before
 * QML that imports the module is loaded.
 */
#include "Ledger/LedgerPresenters.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerLedgerTypes() {
    qmlRegisterType<LedgerTree>("Rizozazez.Ledger", 1, 0, "LedgerTree");
    qmlRegisterType<LedgerTable>("Rizozazez.Ledger", 1, 0, "LedgerTable");
    qmlRegisterType<RateSheetPresenter>("Rizozazez.Ledger", 1, 0, "RateSheetPresenter");
    qmlRegisterUncreatableType<LedgerRowsModel>("Rizozazez.Ledger", 1, 0, "LedgerRowsModel",
                                                QStringLiteral("Made by LedgerTable"));
}

} // namespace rz
