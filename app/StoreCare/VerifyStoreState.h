#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "store/StoreCheck.h"
#endif
#include "theme/ModelPresenter.h"

#include <QSet>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>
#include <vector>

namespace rz {

namespace verify_store {

// "VERIFY STORE · 2.3 S": the check's duration with one decimal and a point.
QString title(double seconds);
// "Everything checks out", or the report's summary.
QString verdict(const StoreCheck::Report& report);
// A row's value as shown: "OK" and "Damaged: …" localized, anything else
// unchanged.
QString shown(const std::string& value);

// One row of the report block.
struct Row {
    QString label;
    QString value;
    // The value reads "Damaged…".
    bool danger = false;
    bool operator==(const Row&) const = default;
};
// Database, search index, originals, signed copies, closed periods, bundles
// and orphan files, each with what passed and what the check found.
std::vector<Row> rows(const StoreCheck::Report& report);

// What can be done about one problem.
struct Actions {
    bool repair = false;
    bool markMissing = false;
    bool trash = false;
    bool operator==(const Actions&) const = default;
};
Actions actions(const StoreCheck::Problem& problem, bool backupSetUp);

} // namespace verify_store

// The verify-store sheet for QML, as `VerifyStoreState { model }`: the
// model's check report, taken as the sheet opens and never changed, with the
// problems still to deal with and their actions. A problem dealt with leaves
// the list; a repair that failed keeps its row and shows why.
class VerifyStoreState : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
    // [{label, value, danger}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // [{id, text, detail, isNote, repair, markMissing, trash}], in the
    // report's order, without those dealt with.
    Q_PROPERTY(QVariantList problems READ problems NOTIFY changed)

public:
    explicit VerifyStoreState(QObject* parent = nullptr);

    QString title() const;
    QString verdict() const;
    QVariantList rows() const;
    QVariantList problems() const;

    Q_INVOKABLE void repair(const QString& id);
    Q_INVOKABLE void markMissing(const QString& id);
    Q_INVOKABLE void moveToTrash(const QString& id);

protected:
    void modelUpdated() override;

private:
    const StoreCheck::Problem* problem(const QString& id) const;
    // A problem dealt with, or the sentence of why it could not be.
    void answered(const QString& id, const std::optional<QString>& failure);

    std::optional<StoreCheck::Report> report_;
    QSet<QString> fixed_;
    std::map<QString, QString> notes_;
};

} // namespace rz
