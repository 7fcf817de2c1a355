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
    card.expenses = QString::fromStdString(MoneyFormat::french(totals->expenses.total));
    card.income = QString::fromStdString(MoneyFormat::french(totals->income.total));
    return card;
}

SidebarSummary::SidebarSummary(QObject* parent) : QObject(parent) {}

void SidebarSummary::setModel(QObject* object) {
    auto* model = qobject_cast<AppModel*>(object);
    if (model == model_) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &AppModel::periodsChanged, this, &SidebarSummary::refresh);
        connect(model_, &AppModel::mailboxesChanged, this, &SidebarSummary::refresh);
        connect(model_, &AppModel::sourcesChanged, this, &SidebarSummary::refresh);
        connect(model_, &AppModel::revisionChanged, this, &SidebarSummary::refresh);
    }
    Q_EMIT modelChanged();
    refresh();
}

void SidebarSummary::refresh() {
    card_ = model_ ? sidebarSummary(*model_) : SidebarSummaryCard{};
    Q_EMIT changed();
}

} // namespace rz
