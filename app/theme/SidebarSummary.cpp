/*
 * Fills the sidebar's summary card, either at once or by way of a read on a worker. The two
 * sidebarSummary functions build a card: one reads the totals itself, the other takes totals
 * already read. SidebarSummary keeps the latest card and replaces it in modelUpdated, with the
 * getters only handing out its fields. Each replacement is followed by `changed`, so QML never
 * hears of a card before it is in place.
 */
#include "theme/SidebarSummary.h"

#include "HandOver/HandOverFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "theme/PeriodTree.h"

namespace rz {

std::optional<PeriodRecord> sidebarShownPeriod(const AppModel& model) {
    // The period the ledger shows and the hand-over hands over: the one
    // chosen, else the first open one.
    return model.handOver().handOverPeriod();
}

SidebarSummaryCard sidebarSummary(const AppModel& model, const std::optional<PeriodTotals>& totals) {
    SidebarSummaryCard card;
    // Set before the early return, so a card without totals still tells whether sources exist.
    card.sourcesActive = !model.intake().mailboxes().empty() || !model.intake().sources().empty();
    const std::optional<PeriodRecord> open = sidebarShownPeriod(model);
    if (!open || !totals) {
        return card;
    }
    card.showsTotals = true;
    // Whatever the period's kind, the heading names its first month.
    card.heading =
        QString::fromStdString(L("%@ · approved", {Format::monthName(open->startDate.month())}));
    card.expenses = QString::fromStdString(Interface::amount(totals->expenses.total));
    card.income = QString::fromStdString(Interface::amount(totals->income.total));
    return card;
}

SidebarSummaryCard sidebarSummary(AppModel& model) {
    // Without a period the ledger is not asked for totals at all.
    const std::optional<PeriodRecord> open = sidebarShownPeriod(model);
    return sidebarSummary(model, open ? model.ledger().totals(QString::fromStdString(open->id))
                                      : std::nullopt);
}

SidebarSummary::SidebarSummary(QObject* parent)
    : ModelPresenter({&AppModel::periodsChanged, &AppModel::selectedPeriodIDChanged,
                      &IntakeFacet::mailboxesChanged, &IntakeFacet::sourcesChanged,
                      &AppModel::revisionChanged},
                     parent) {}

void SidebarSummary::modelUpdated() {
    const std::optional<PeriodRecord> open = model_ ? sidebarShownPeriod(*model_) : std::nullopt;
    // With nothing to read, or no reading in the background, the card is settled within this call.
    if (!model_ || !open || !model_->store() || !model_->services().libraryInBackground) {
        totalsRead_.drop();
        card_ = model_ ? sidebarSummary(*model_) : SidebarSummaryCard{};
        Q_EMIT changed();
        return;
    }
    // What needs no read is shown at once.
    const bool sourcesActive =
        !model_->intake().mailboxes().empty() || !model_->intake().sources().empty();
    // Only this flag is replaced and only when it differs, so the heading and amounts stay up
    // while the totals are awaited.
    if (card_.sourcesActive != sourcesActive) {
        card_.sourcesActive = sourcesActive;
        Q_EMIT changed();
    }
    afterBurst([this] {
        // Model, period and store are asked for again, since the burst may have changed them after
        // this was queued.
        const std::optional<PeriodRecord> period =
            model_ ? sidebarShownPeriod(*model_) : std::nullopt;
        if (!period || !model_->store()) {
            totalsRead_.drop();
            card_ = model_ ? sidebarSummary(*model_, std::nullopt) : SidebarSummaryCard{};
            Q_EMIT changed();
            return;
        }
        const std::shared_ptr<Store> store = model_->store();
        // A store that is gone locks to null and so counts as another one. Within the same store
        // the old card stays: going from March to April shows March until April's totals land.
        if (totalsOf_.lock() != store && card_.showsTotals) {
            // Another store's totals do not stand while this one's are read.
            card_ = sidebarSummary(*model_, std::nullopt);
            Q_EMIT changed();
        }
        // The reader works from its own copies of the store pointer and the period's id. It leaves
        // the model alone and keeps the store alive until the read ends.
        readLatestOffMainThread(
            this, totalsRead_,
            [store, id = period->id]() -> std::optional<PeriodTotals> {
                // A failed read becomes "no totals", which gives a card without amounts instead of
                // an exception leaving the worker.
                try {
                    return PeriodTotals::ofPeriod(*store, id);
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            },
            [this, store](std::optional<PeriodTotals> totals) {
                // Another store meanwhile shows nothing of this one's.
                if (!model_ || model_->store() != store) {
                    return;
                }
                card_ = sidebarSummary(*model_, totals);
                // Recorded even when the totals could not be read. The pointer is weak, so the
                // card does not keep a closed store alive.
                totalsOf_ = store;
                Q_EMIT changed();
            });
    });
}

} // namespace rz
