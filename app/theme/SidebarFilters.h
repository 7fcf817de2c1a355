#pragma once

#include "model/ModelTypes.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <vector>

namespace rz {

class AppModel;

// One row of a sidebar filter group. `key` identifies it: a document kind's
// stored name, "invoices" or "payouts", or a saved search's id.
struct SidebarFilterRow {
    QString key;
    QString title;
    // Empty for rows without a count.
    QString count;
    bool selected = false;
    // A saved search's query (its tooltip).
    QString query;
    bool operator==(const SidebarFilterRow&) const = default;
};

// Whether the filter groups may open: on every section but Sources, Sign and
// the ledger, and while no section is chosen. On the ledger the period tree
// is what the sidebar is for: the library's filters fold to leave it the room.
bool sidebarFiltersLive(const std::optional<Section>& section);
// Whether the Income group may open: while live, and on its own two screens.
bool sidebarIncomeMayOpen(const std::optional<Section>& section);

// The library's kinds, in the documents rail's order, with their counts.
std::vector<SidebarFilterRow> sidebarKindRows(const AppModel& model);
std::vector<SidebarFilterRow> sidebarIncomeRows(const AppModel& model);
std::vector<SidebarFilterRow> sidebarSearchRows(const AppModel& model);
// The rows as QML reads them: one map each, by the row's field names.
QVariantList sidebarFilterMaps(const std::vector<SidebarFilterRow>& rows);

// Row actions. Kinds and income clear the search text first; a saved search
// replaces it and runs. Unknown keys do nothing.
void chooseSidebarKind(AppModel& model, const QString& kind);
void chooseSidebarIncome(AppModel& model, const QString& key);
void chooseSidebarSearch(AppModel& model, const QString& query);

// The filter groups for the sidebar's QML, kept up to date with the model.
class SidebarFilters : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(bool incomeMayOpen READ incomeMayOpen NOTIFY changed)
    Q_PROPERTY(bool showsPeriods READ showsPeriods NOTIFY changed)
    Q_PROPERTY(bool onLedger READ onLedger NOTIFY changed)
    // [{key, title, count, selected, query}]
    Q_PROPERTY(QVariantList kinds READ kinds NOTIFY changed)
    Q_PROPERTY(QVariantList income READ income NOTIFY changed)
    Q_PROPERTY(QVariantList searches READ searches NOTIFY changed)

public:
    explicit SidebarFilters(QObject* parent = nullptr);

    bool live() const;
    bool incomeMayOpen() const;
    bool showsPeriods() const;
    bool onLedger() const;
    QVariantList kinds() const;
    QVariantList income() const;
    QVariantList searches() const;

    Q_INVOKABLE void chooseKind(const QString& kind);
    Q_INVOKABLE void chooseIncome(const QString& key);
    Q_INVOKABLE void chooseSearch(const QString& query);
    Q_INVOKABLE void deleteSearch(const QString& id);

private:
};

} // namespace rz
