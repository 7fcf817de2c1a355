#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/ReviewItem.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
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
    // [{id, vendor, warning}] of the candidates with a warning.
    Q_PROPERTY(QVariantList warned READ warned NOTIFY changed)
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
    QString leaveOutLabel() const;
    QString approveLabel() const;
    int approveCount() const { return int(toApprove().size()); }

    // The ids that Approve hands to the model, in queue order.
    QStringList toApprove() const;
    // Approves them; the window then closes the sheet.
    Q_INVOKABLE void approve();

protected:
    void modelUpdated() override;

private:
    bool leaveOutWarnings_ = true;
    // The model's candidates, read once per change of the queue or the
    // selection rather than once per property.
    std::vector<ReviewItem> candidates_;
};

} // namespace rz
