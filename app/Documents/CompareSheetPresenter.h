#pragma once

#include "Review/ReviewFacet.h"
#include "ledger/Duplicates.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace rz {

// The compare sheet's pair, for QML as `CompareSheetPresenter { model }`: it
// takes the model's comparison when it is made and keeps it for its life (a
// sheet settles the pair it opened on), and gives the sheet its texts and
// the model's operations. Texts are localized when read.
class CompareSheetPresenter : public ModelPresenter {
    Q_OBJECT
    // Whether it holds a comparison (the model had one when it was made).
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    // [{text, tone}]: the strength, then the note.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY changed)
    Q_PROPERTY(QString thisID READ thisID NOTIFY changed)
    Q_PROPERTY(QString thatID READ thatID NOTIFY changed)
    Q_PROPERTY(QStringList thisOrigins READ thisOrigins NOTIFY changed)
    Q_PROPERTY(QStringList thatOrigins READ thatOrigins NOTIFY changed)
    // [{field, label, thisValue, thatValue, same, status}], status being the
    // spoken "Same" or "Different".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool survivorFixed READ survivorFixed NOTIFY changed)
    // The ledger sentence shown when the survivor is fixed; empty otherwise.
    Q_PROPERTY(QString fixedNote READ fixedNote NOTIFY changed)
    Q_PROPERTY(QString defaultSurvivor READ defaultSurvivor NOTIFY changed)
    // [{documentID, text}] for this document, then the library's.
    Q_PROPERTY(QVariantList survivorOptions READ survivorOptions NOTIFY changed)
    // [{key, title, action, prominent}] in the order 1, 2, 3; `action` is
    // what `settle` takes.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)

public:
    explicit CompareSheetPresenter(QObject* parent = nullptr);

    bool ready() const { return comparison_.has_value(); }
    QVariantList chips() const;
    QString reasonText() const;
    QString thisID() const;
    QString thatID() const;
    QStringList thisOrigins() const;
    QStringList thatOrigins() const;
    QVariantList rows() const;
    bool survivorFixed() const;
    QString fixedNote() const;
    QString defaultSurvivor() const;
    QVariantList survivorOptions() const;
    QVariantList actions() const;

    // The values `survivor` may take from the other document, read afresh
    // from the model: [{field, title, help}]. None for an empty survivor.
    Q_INVOKABLE QVariantList offers(const QString& survivor) const;
    // Settles the pair through the model: a merge keeps `survivor` and takes
    // the `useValues` fields; keeping both and "different" pass neither.
    Q_INVOKABLE void settle(int action, const QString& survivor, const QStringList& useValues);

protected:
    void modelUpdated() override;

private:
    std::optional<Duplicates::Comparison> comparison_;
};

// What opens the compare sheet, for QML as `PairCompare { model }`: asks
// the model for the comparison of a document in review, which shows the
// sheet (or the model's error when the document is not part of a pair).
class PairCompare : public ModelPresenter {
    Q_OBJECT

public:
    explicit PairCompare(QObject* parent = nullptr) : ModelPresenter({}, parent) {}

    Q_INVOKABLE void compare(const QString& documentID);
};

} // namespace rz
