#include "theme/SidebarSummary.h"

#include "core/Localized.h"
#include "core/MoneyFormat.h"
#include "model/Format.h"
#include "theme/PeriodTree.h"

namespace rz {

SidebarSummaryCard sidebarSummary(AppModel& model) {
    SidebarSummaryCard card;
    card.sourcesActive = !model.mailboxes().empty() || !model.sources().empty();
    const std::optional<PeriodRecord> open = firstOpenPeriod(model.periods());
    if (!open) {
        return card;
    }
    const std::optional<PeriodTotals> totals = model.totals(QString::fromStdString(open->id));
    if (!totals) {
        return card;
    }
    card.showsTotals = true;
    // Whatever the period's kind, the heading names its first month.
    card.heading =
        QString::fromStdString(L("%@ · approved", {Format::monthName(open->startDate.month())}));
    card.expenses =
        QString::fromStdString(Interface::digits(MoneyFormat::french(totals->expenses.total)));
    card.income =
        QString::fromStdString(Interface::digits(MoneyFormat::french(totals->income.total)));
    return card;
}

SidebarSummary::SidebarSummary(QObject* parent)
    : ModelPresenter({&AppModel::periodsChanged, &AppModel::mailboxesChanged,
                      &AppModel::sourcesChanged, &AppModel::revisionChanged},
                     parent) {}

void SidebarSummary::modelUpdated() {
    card_ = model_ ? sidebarSummary(*model_) : SidebarSummaryCard{};
    Q_EMIT changed();
}

} // namespace rz
