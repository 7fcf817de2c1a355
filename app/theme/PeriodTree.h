#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "records/PeriodRecord.h"
#endif
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace rz {

class AppModel;

// One row of the sidebar's short period list.
struct PeriodListRow {
    QString periodID;
    QString title;
    QString count;
};

// One line of the sidebar's period tree: a year, a quarter or a month.
struct PeriodTreeLine {
    enum class Kind { year, quarter, month };

    Kind kind = Kind::month;
    QString label;
    QString count;
    qreal indent = 0;
    bool bold = false;
    // Month lines only.
    QString periodID;
    bool selected = false;
    bool locked = false;
};

// The first open period in the model's order (newest first), if any.
std::optional<PeriodRecord> firstOpenPeriod(const std::vector<PeriodRecord>& periods);

// The first four periods in the model's order, with their entry counts: an
// open period counts all its entries, supplements included; a closed one
// says how many supplements wait for a bundle.
std::vector<PeriodListRow> periodListRows(AppModel& model);

// The month periods by year (newest first), quarter and month (last first),
// with their regular entry counts (supplements left out), the open or closed
// state and the supplements waiting for a bundle. Quarter, year and custom
// periods are not part of it.
std::vector<PeriodTreeLine> periodTreeLines(AppModel& model);

// A row of the short list was chosen: the ledger opens on that period.
void choosePeriodFromList(AppModel& model, const QString& periodID);
// A month of the tree was chosen: the ledger's period changes, the section stays.
void choosePeriodInTree(AppModel& model, const QString& periodID);

// Tells when a reload's month counts, read on the worker pool, have landed:
// whatever draws the period lines draws them again.
class EntryCountsFeed : public QObject {
    Q_OBJECT

public:
    static EntryCountsFeed& shared();

Q_SIGNALS:
    void arrived();
};

// The period list and tree for the sidebar's QML, kept up to date with the
// model's periods, selection and section. The rows are made once after a
// burst of model changes and when the month counts land, and told only when
// they differ: a reload sends several of the signals followed, and the rows'
// QML draws again whenever told.
class PeriodRows : public ModelPresenter {
    Q_OBJECT
    // [{periodID, title, count}]
    Q_PROPERTY(QVariantList list READ list NOTIFY changed)
    // [{kind ("year", "quarter", "month"), label, count, indent, bold,
    //   periodID, selected, locked}]
    Q_PROPERTY(QVariantList tree READ tree NOTIFY changed)

public:
    explicit PeriodRows(QObject* parent = nullptr);

    const QVariantList& list() const { return list_; }
    // Made from the first time it is asked for: only the ledger shows it.
    const QVariantList& tree() const;

    Q_INVOKABLE void chooseListed(const QString& periodID);
    Q_INVOKABLE void chooseInTree(const QString& periodID);

protected:
    void modelUpdated() override;

private:
    // Makes the rows from the model now and tells `changed` if they differ.
    void refresh();
    QVariantList listNow() const;
    QVariantList treeNow() const;

    QVariantList list_;
    mutable QVariantList tree_;
    mutable bool treeAsked_ = false;
};

} // namespace rz
