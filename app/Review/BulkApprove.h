#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "ledger/LedgerError.h"
#include "model/ReviewItem.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <string>
#include <vector>

namespace rz {

class AppModel;

// The bulk approve sheet for QML: `BulkApprove { model; leaveOutWarnings }`.
// Everything is worked out again from the model's candidates whenever the
// review queue or the selection changes.
class BulkApprove : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool leaveOutWarnings READ leaveOutWarnings WRITE setLeaveOutWarnings NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString sentence READ sentence NOTIFY changed)
    // [{id, vendor, warning}] of the candidates with a warning that the
    // ledger would take.
    Q_PROPERTY(QVariantList warned READ warned NOTIFY changed)
    // The candidates the ledger would refuse, which are never approved here:
    // [{id, vendor, lacks, fix ("rate", "vat" or ""), rateLead ("1 MAD ="),
    //   rateBase ("EUR"), rateValue (the proposed rate, or ""), ratePlaceholder,
    //   vatLabel ("Treat its VAT as standard")}].
    Q_PROPERTY(QVariantList leftOut READ leftOut NOTIFY changed)
    Q_PROPERTY(QString leftOutSentence READ leftOutSentence NOTIFY changed)
    Q_PROPERTY(QString saveRateLabel READ saveRateLabel NOTIFY changed)
    Q_PROPERTY(QString leaveOutLabel READ leaveOutLabel NOTIFY changed)
    Q_PROPERTY(QString approveLabel READ approveLabel NOTIFY changed)
    Q_PROPERTY(int approveCount READ approveCount NOTIFY changed)

public:
    explicit BulkApprove(QObject* parent = nullptr);

    bool leaveOutWarnings() const { return leaveOutWarnings_; }
    void setLeaveOutWarnings(bool leaveOut);
    QString kicker() const;
    QString title() const;
    QString sentence() const;
    QVariantList warned() const;
    QVariantList leftOut() const;
    QString leftOutSentence() const;
    QString saveRateLabel() const;
    QString leaveOutLabel() const;
    QString approveLabel() const;
    int approveCount() const { return int(toApprove().size()); }

    // The ids that Approve hands to the model, in queue order.
    QStringList toApprove() const;
    // Approves them; the window then closes the sheet.
    Q_INVOKABLE void approve();
    // Stores the rate a left-out document lacks in the rate book, for its
    // currency and day; the sentence to show, empty when it was stored (the
    // sheet then reads the candidates again).
    Q_INVOKABLE QString saveRate(const QString& documentID, const QString& value);
    // Gives a left-out document whose VAT treatment nobody decided the
    // business's default treatment.
    Q_INVOKABLE void useDefaultVatTreatment(const QString& documentID);

protected:
    void modelUpdated() override;

private:
    // Candidates the ledger would take.
    std::vector<const ReviewItem*> approvable() const;

    bool leaveOutWarnings_ = true;
    // The model's candidates, read once per change of the queue or the
    // selection rather than once per property.
    std::vector<ReviewItem> candidates_;
    // Why the ledger would refuse a candidate, by document id.
    std::map<std::string, LedgerError> obstacles_;
};

} // namespace rz
