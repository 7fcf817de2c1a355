#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace rz {

// The payout detail pane over the model: the payout whose id it is given,
// its texts, what it pays, the suggested matches and the "Match…" menu.
// Matching, skipping and unmatching go through the model, which checks,
// books and reports; the pane only hands over its `bookConversion` choice.
class PayoutDetailPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString payoutID READ payoutID WRITE setPayoutID NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString gross READ gross NOTIFY changed)
    Q_PROPERTY(QString fees READ fees NOTIFY changed)
    Q_PROPERTY(QString net READ net NOTIFY changed)
    // The payout's own reference, empty when its statement gives none.
    Q_PROPERTY(QString reference READ reference NOTIFY changed)
    // Money came in: a payout of refunds alone pays no invoice, and offers
    // no "Match…".
    Q_PROPERTY(bool canMatch READ canMatch NOTIFY changed)
    // "—" without an approved statement.
    Q_PROPERTY(QString ledgerEntry READ ledgerEntry NOTIFY changed)
    Q_PROPERTY(bool hasLedgerEntry READ hasLedgerEntry NOTIFY changed)
    // Empty when gross less fees is the net (or an amount is missing).
    Q_PROPERTY(QString sumNote READ sumNote NOTIFY changed)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY changed)
    Q_PROPERTY(QString documentID READ documentID NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The statement whose first page is shown: empty without a stored file.
    Q_PROPERTY(QString previewDocumentID READ previewDocumentID NOTIFY changed)
    // "page 1 / 3", or empty when the page count is unknown.
    Q_PROPERTY(QString pageLine READ pageLine NOTIFY changed)
    Q_PROPERTY(bool crossCurrency READ crossCurrency NOTIFY changed)
    // {invoiceID, link, amount, conversion} per invoice the payout pays.
    Q_PROPERTY(QVariantList matched READ matched NOTIFY changed)
    // Empty when (nearly) all of the gross is matched.
    Q_PROPERTY(QString remainder READ remainder NOTIFY changed)
    // {invoiceID, question, why, cost} per suggestion, best first.
    Q_PROPERTY(QVariantList proposals READ proposals NOTIFY changed)
    // {invoiceID, label} per open invoice the payout does not pay yet.
    Q_PROPERTY(QVariantList menuEntries READ menuEntries NOTIFY changed)

public:
    explicit PayoutDetailPresenter(QObject* parent = nullptr);

    QString payoutID() const { return payoutID_; }
    void setPayoutID(const QString& id);

    bool found() const { return found_; }
    QString kicker() const { return kicker_; }
    QString title() const { return title_; }
    QString gross() const { return gross_; }
    QString fees() const { return fees_; }
    QString net() const { return net_; }
    QString reference() const { return reference_; }
    bool canMatch() const { return canMatch_; }
    QString ledgerEntry() const { return ledgerEntry_; }
    bool hasLedgerEntry() const { return hasLedgerEntry_; }
    QString sumNote() const { return sumNote_; }
    bool hasDocument() const { return !documentID_.isEmpty(); }
    QString documentID() const { return documentID_; }
    QString caption() const { return caption_; }
    QString previewDocumentID() const { return previewDocumentID_; }
    QString pageLine() const { return pageLine_; }
    bool crossCurrency() const { return crossCurrency_; }
    QVariantList matched() const { return matched_; }
    QString remainder() const { return remainder_; }
    QVariantList proposals() const { return proposals_; }
    QVariantList menuEntries() const { return menuEntries_; }

    // The statement's ledger entry: its period selected, then the ledger.
    Q_INVOKABLE void openLedgerEntry();
    Q_INVOKABLE void openDocument();
    Q_INVOKABLE void match(const QString& invoiceID, bool bookConversion);
    Q_INVOKABLE void unmatch(const QString& invoiceID);
    Q_INVOKABLE void skip(const QString& invoiceID);
    Q_INVOKABLE void openInvoice(const QString& invoiceID);
    Q_INVOKABLE void recordInvoice();

    // Reads the model now rather than after the current burst of signals.
    void refresh();

private:
    void modelUpdated() override;

    QString payoutID_;
    bool found_ = false;
    QString kicker_;
    QString title_;
    QString gross_;
    QString fees_;
    QString net_;
    QString reference_;
    bool canMatch_ = false;
    QString ledgerEntry_;
    bool hasLedgerEntry_ = false;
    QString sumNote_;
    QString documentID_;
    std::optional<QString> periodID_;
    QString caption_;
    QString previewDocumentID_;
    QString pageLine_;
    bool crossCurrency_ = false;
    QVariantList matched_;
    QString remainder_;
    QVariantList proposals_;
    QVariantList menuEntries_;
};

} // namespace rz
