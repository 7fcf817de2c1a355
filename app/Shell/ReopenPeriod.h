#pragma once

#include "theme/ModelPresenter.h"

#include <QObject>
#include <QString>

namespace rz {

// The fewest characters a reason for reopening a closed period has; the
// ledger refuses shorter ones.
inline constexpr qsizetype reopenReasonMinimum = 5;

// The characters of `text` as a reader counts them: a letter with its
// combining marks, or an emoji sequence, is one.
qsizetype perceivedLength(const QString& text);
// The reopen button is enabled while the reason, without spaces and tabs at
// either end, is long enough.
bool reopenButtonEnabled(const QString& reason);
// Return in the reason field submits while the reason as typed, spaces
// included, is long enough; the ledger then judges the trimmed reason.
bool reopenReturnAccepted(const QString& reason);

// The reopen-period sheet's rules and its way to the model, for its QML. The
// sheet is shown while the model asks for a reopen (`prompted`) and is given
// the asked period; closing it empties the model's request.
class ReopenPeriod : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool prompted READ prompted NOTIFY changed)
    // The asked period's id (its sheet's identity) and its name as shown.
    Q_PROPERTY(QString periodID READ periodID NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit ReopenPeriod(QObject* parent = nullptr);

    bool prompted() const;
    QString periodID() const;
    QString label() const;

    Q_INVOKABLE bool buttonEnabled(const QString& reason) const {
        return reopenButtonEnabled(reason);
    }
    Q_INVOKABLE bool returnAccepted(const QString& reason) const {
        return reopenReturnAccepted(reason);
    }
    // Reopens the period for the reason exactly as typed. On success the
    // model empties its request, which closes the sheet; a refusal is
    // reported by the model and the request stays.
    Q_INVOKABLE void reopen(const QString& periodID, const QString& label, const QString& reason);
    // The sheet closed without reopening.
    Q_INVOKABLE void dismiss();
};

} // namespace rz
