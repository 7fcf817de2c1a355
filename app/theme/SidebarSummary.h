#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "income/PeriodTotals.h"
#include "records/PeriodRecord.h"
#endif
#include "model/OffMainThread.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace rz {

class AppModel;

// What the sidebar's summary card shows: the approved expenses and income of
// the period shown (the one chosen in the ledger, else the first open one),
// in the business's base currency and the fixed French amount form, and
// whether any mailbox or other source exists.
struct SidebarSummaryCard {
    // False without an open period or when its totals cannot be read; the
    // heading and amounts are then empty.
    bool showsTotals = false;
    QString heading;
    QString expenses;
    QString income;
    // Whether the sources line is drawn in the "good" colour.
    bool sourcesActive = false;
};

// The period the card sums up, which the hand-over also hands over.
std::optional<PeriodRecord> sidebarShownPeriod(const AppModel& model);
SidebarSummaryCard sidebarSummary(AppModel& model);
// The card from totals already read (none: they could not be read).
SidebarSummaryCard sidebarSummary(const AppModel& model, const std::optional<PeriodTotals>& totals);

// The summary card for the sidebar's QML, kept up to date with the model.
class SidebarSummary : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool showsTotals READ showsTotals NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString expenses READ expenses NOTIFY changed)
    Q_PROPERTY(QString income READ income NOTIFY changed)
    Q_PROPERTY(bool sourcesActive READ sourcesActive NOTIFY changed)

public:
    explicit SidebarSummary(QObject* parent = nullptr);

    bool showsTotals() const { return card_.showsTotals; }
    QString heading() const { return card_.heading; }
    QString expenses() const { return card_.expenses; }
    QString income() const { return card_.income; }
    bool sourcesActive() const { return card_.sourcesActive; }

private:
    // Reads the card again, then tells `changed`. Where the model reads in
    // the background (the program), the open period's totals are read on
    // the worker pool once a burst of model changes is over: a reload tells
    // several of them, and the month may hold thousands of entries. The
    // card shown stays until the latest read lands.
    void modelUpdated() override;

    SidebarSummaryCard card_;
    LatestRead totalsRead_;
    // The store whose totals the card shows.
    std::weak_ptr<Store> totalsOf_;
};

} // namespace rz
