#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#endif
#include "theme/ModelPresenter.h"
#include "theme/SidebarFilters.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <vector>

namespace rz {

class AppModel;

// One of the rail's four places. `key` is "review", "library", "ledger" or
// "statistics".
struct RailPlace {
    QString key;
    QString title;
    QString count;
    bool selected = false;
    // Whether a rule lies under the row (never under a selected row).
    bool underline = false;
    bool operator==(const RailPlace&) const = default;
};

// One of the rail's period rows: the label as the model names the period,
// the waiting supplements (" +2", empty for none) and the entries count or
// "closed".
struct RailPeriodRow {
    QString id;
    QString label;
    QString supplements;
    QString count;
    bool operator==(const RailPeriodRow&) const = default;
};

// The rail's foot above Sources and Settings: the approved totals of the
// open period, absent without one or when they cannot be read.
struct RailTotals {
    bool shown = false;
    QString heading;
    QString expenses;
    QString income;
    bool operator==(const RailTotals&) const = default;
};

// The month names cut to their first three characters (as a reader sees
// characters), January first, in the interface language.
QStringList railMonthAbbreviations();

std::vector<RailPlace> railPlaces(AppModel& model);
// The Ledger place's count: the open period's short month, " · " and its
// approved entries; empty without an open period.
QString railLedgerCount(AppModel& model);
// The invoices, with how many are late when any is.
QString railInvoiceCount(const AppModel& model);
// How long ago intake last brought something in, or whether anything is
// watched at all.
QString railSourcesLine(const AppModel& model, Instant now);
// "Issued invoices" and "Payouts" with their counts; keys "invoices" and
// "payouts".
std::vector<SidebarFilterRow> railIncomeRows(const AppModel& model);
// The four newest periods.
std::vector<RailPeriodRow> railPeriodRows(AppModel& model);
RailTotals railTotals(AppModel& model);
// Whether the business switcher heads the rail: two businesses or more,
// archived ones included.
bool railShowsSwitcher(const AppModel& model);

// Row actions. A place or an income row with an unknown key does nothing.
void chooseRailPlace(AppModel& model, const QString& key);
void chooseRailIncome(AppModel& model, const QString& key);
void chooseRailPeriod(AppModel& model, const QString& periodID);
void chooseRailSources(AppModel& model);

// The rail for its QML, read again once after whatever changed in the model
// (a reload changes many properties at once; the rail reads the store, so it
// is not read again for each of them), when the interface language changes,
// and each minute for the sources line. Each list tells only when its rows
// changed: the rail's repeaters make every row again when told, and most
// changes leave most lists as they were.
class RailRows : public ModelPresenter {
    Q_OBJECT
    // [{key, title, count, selected, underline}]
    Q_PROPERTY(QVariantList places READ places NOTIFY placesChanged)
    // [{key, title, count, selected, query}]
    Q_PROPERTY(QVariantList kinds READ kinds NOTIFY kindsChanged)
    Q_PROPERTY(QVariantList income READ income NOTIFY incomeChanged)
    Q_PROPERTY(QVariantList searches READ searches NOTIFY searchesChanged)
    // [{id, label, supplements, count}]
    Q_PROPERTY(QVariantList periods READ periods NOTIFY periodsChanged)
    Q_PROPERTY(bool showsTotals READ showsTotals NOTIFY changed)
    Q_PROPERTY(QString totalsHeading READ totalsHeading NOTIFY changed)
    Q_PROPERTY(QString expenses READ expenses NOTIFY changed)
    Q_PROPERTY(QString incomeTotal READ incomeTotal NOTIFY changed)
    Q_PROPERTY(QString sourcesLine READ sourcesLine NOTIFY changed)
    Q_PROPERTY(bool showsSwitcher READ showsSwitcher NOTIFY changed)

public:
    explicit RailRows(QObject* parent = nullptr);

    QVariantList places() const;
    QVariantList kinds() const;
    QVariantList income() const;
    QVariantList searches() const;
    QVariantList periods() const;
    bool showsTotals() const { return read().totals.shown; }
    QString totalsHeading() const { return read().totals.heading; }
    QString expenses() const { return read().totals.expenses; }
    QString incomeTotal() const { return read().totals.income; }
    QString sourcesLine() const { return read().sourcesLine; }
    bool showsSwitcher() const { return read().showsSwitcher; }

    Q_SIGNAL void placesChanged();
    Q_SIGNAL void kindsChanged();
    Q_SIGNAL void incomeChanged();
    Q_SIGNAL void searchesChanged();
    Q_SIGNAL void periodsChanged();

    Q_INVOKABLE void choosePlace(const QString& key);
    Q_INVOKABLE void chooseKind(const QString& kind);
    Q_INVOKABLE void chooseIncome(const QString& key);
    Q_INVOKABLE void chooseSearch(const QString& query);
    Q_INVOKABLE void deleteSearch(const QString& id);
    Q_INVOKABLE void choosePeriod(const QString& periodID);
    Q_INVOKABLE void chooseSources();

private:
    struct Snapshot {
        std::vector<RailPlace> places;
        std::vector<SidebarFilterRow> kinds;
        std::vector<SidebarFilterRow> income;
        std::vector<SidebarFilterRow> searches;
        std::vector<RailPeriodRow> periods;
        RailTotals totals;
        QString sourcesLine;
        bool showsSwitcher = false;
    };

    void modelUpdated() override;
    const Snapshot& read() const;

    mutable Snapshot snapshot_;
    mutable bool stale_ = true;
    QTimer minute_;
};

} // namespace rz
