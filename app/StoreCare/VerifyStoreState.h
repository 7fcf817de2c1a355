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

// "Verify store · 2.3 s": the check's duration with one decimal in the interface's form.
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

// The report as it stands once the problems of `repaired` were mended from
// the backup copy and the orphan files of `trashed` moved out: those
// originals count as verified, those files are gone. An original marked
// missing is still missing.
StoreCheck::Report afterRepairs(StoreCheck::Report report, const QSet<QString>& repaired,
                                const QSet<QString>& trashed);

// How a problem's document is named on its row: the vendor, the document's
// number and its date, those it has, between middle dots.
QString documentLine(const QString& vendor, const std::optional<std::string>& number,
                     const std::optional<LocalDate>& date);

} // namespace verify_store

// The verify-store sheet for QML, as `VerifyStoreState { model }`: the
// model's check report, taken as the sheet opens, with the problems still to
// deal with and their actions. A problem dealt with leaves the list, and the
// verdict and rows then count what a repair mended and what was moved out; a
// repair that failed keeps its row and shows why. A problem of a document
// names the document under its text, not the file.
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
    StoreCheck::Report shownReport() const;
    void nameDocuments();

    std::optional<StoreCheck::Report> report_;
    QSet<QString> fixed_;
    QSet<QString> repaired_;
    QSet<QString> trashed_;
    std::map<QString, QString> notes_;
    // The documents of the report's problems, named, by document id.
    std::map<std::string, QString> documents_;
};

} // namespace rz
