#pragma once

#include "ledgerscreen/LedgerTexts.h"
#include "model/AppModel.h"
#include "theme/ModelPresenter.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace rz {

// The ledger's period tree in the paper skin: its heading, the year, quarter
// and month rows, and the choice of a month.
class LedgerTree : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // [{kind ("year", "quarter", "month"), label, count, supplements,
    //   periodID, selected, locked}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit LedgerTree(QObject* parent = nullptr);

    QString heading() const;
    QVariantList rows() const;

    // A month row was clicked: it becomes the ledger's period.
    Q_INVOKABLE void choose(const QString& periodID);

private:
    void modelUpdated() override;
    QVariantList rows_;
};

// The entries of the shown period, one row each, their cells made only when
// a row is first drawn.
class LedgerRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        documentIDRole = Qt::UserRole + 1,
        numberRole,
        dateRole,
        vendorRole,
        detailRole,
        originalRole,
        baseRole,
        vatRole,
        treatmentRole,
        rateRole,
        incomeRole,
        voidRole,
        hasAmountRole,
        vatShownRole,
        notRecoverableRole,
        rateShownRole,
        lastRole,
    };

    explicit LedgerRowsModel(QObject* parent = nullptr);

    void reset(const AppModel* model, std::vector<DocumentRecord> entries);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const AppModel* model_ = nullptr;
    std::vector<DocumentRecord> entries_;
    mutable std::vector<std::optional<LedgerTexts::RowCells>> cells_;
};

// The ledger table of the selected period: its header, column heads, rows
// and totals strip, read again once after whatever changed in the model.
class LedgerTable : public ModelPresenter {
    Q_OBJECT
    // Whether the selected period is among the business's periods.
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString countsLine READ countsLine NOTIFY changed)
    Q_PROPERTY(QStringList heads READ heads NOTIFY changed)
    // "number", "date" or "category".
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed)
    Q_PROPERTY(bool showsTotals READ showsTotals NOTIFY changed)
    // [{label, amount, code, under, good}]
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    explicit LedgerTable(QObject* parent = nullptr);

    bool found() const { return found_; }
    QString title() const { return title_; }
    QString countsLine() const { return countsLine_; }
    QStringList heads() const { return heads_; }
    QString sort() const;
    QAbstractListModel* rows() { return &rows_; }
    int rowCount() const { return rows_.rowCount(); }
    bool showsTotals() const { return !figures_.isEmpty(); }
    QVariantList figures() const { return figures_; }
    QString note() const { return note_; }

    // Sets the order of the table; nothing is written when it is already so.
    Q_INVOKABLE void setSort(const QString& sort);

private:
    void modelUpdated() override;
    void refresh();

    LedgerRowsModel rows_;
    bool found_ = false;
    QString title_;
    QString countsLine_;
    QStringList heads_;
    QVariantList figures_;
    QString note_;
};

// The missing-rate sheet's texts and its save, for the prompt the model holds.
class RateSheetPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The question asked: one sheet per document, currency and day.
    Q_PROPERTY(QString identity READ identity NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    // When the rates last failed to download; empty when they did not, or
    // when the bank has just answered.
    Q_PROPERTY(QString lastFailure READ lastFailure NOTIFY changed)
    Q_PROPERTY(QString valueLead READ valueLead NOTIFY changed)
    Q_PROPERTY(QString baseCode READ baseCode NOTIFY changed)
    // The nearest known rate's value, or "9.7660".
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    // The value the field opens with: the nearest known rate's, or empty.
    Q_PROPERTY(QString startValue READ startValue NOTIFY changed)
    // Empty when no rate of the pair is known.
    Q_PROPERTY(QString nearestLine READ nearestLine NOTIFY changed)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    Q_PROPERTY(QString linkAddress READ linkAddress NOTIFY changed)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY changed)

public:
    explicit RateSheetPresenter(QObject* parent = nullptr);

    bool shown() const { return prompt_.has_value(); }
    QString identity() const { return prompt_ ? prompt_->identity() : QString(); }
    QString kicker() const;
    QString title() const;
    QString explanation() const;
    QString lastFailure() const;
    QString valueLead() const;
    QString baseCode() const;
    QString placeholder() const;
    QString startValue() const;
    QString nearestLine() const;
    QString linkText() const;
    QString linkAddress() const;
    bool hasDocument() const { return prompt_ && prompt_->documentID.has_value(); }
    QString saveTitle() const;

    // Saves the typed rate; the sentence to show, empty on success (the
    // model has then closed the prompt).
    Q_INVOKABLE QString save(const QString& value, bool onlyThisDocument);
    // Closes the sheet without storing anything.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openLink();

    // The name of a rate's source as the sheet says it.
    static QString sourceName(ExchangeRate::Source source);

private:
    void modelUpdated() override;

    std::optional<RatePrompt> prompt_;
    std::optional<ExchangeRate> nearest_;
    std::optional<AppModel::RatesAttempt> attempt_;
};

} // namespace rz
