#pragma once

#include "ledger/Duplicates.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace rz {

// The rejected-match sheet's match, for QML as `RejectedMatchPresenter {
// model }`: it follows the model's match (a new one arriving while the sheet
// shows takes its place; the model's match going away keeps the last one, so
// a button that closes the sheet still knows what it was about) and runs the
// buttons' actions. Texts are localized when read.
class RejectedMatchPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    // "Skipped: same file you rejected on …".
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString sentence READ sentence NOTIFY changed)
    // [{title, style, action}]: style "primary", "secondary" or "link";
    // `action` is what `press` takes.
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    // The document whose original to preview; empty without a store or when
    // its record cannot be read (then there is no preview at all).
    Q_PROPERTY(QString previewDocumentID READ previewDocumentID NOTIFY changed)

public:
    explicit RejectedMatchPresenter(QObject* parent = nullptr);

    bool ready() const { return match_.has_value(); }
    QString label() const;
    QString sentence() const;
    QVariantList buttons() const;
    QString previewDocumentID() const;

    // A button's action. Every one first empties the model's match, which
    // closes the sheet; then "open" shows the document it was merged into,
    // and "review again" undoes the merge or the rejection.
    Q_INVOKABLE void press(int action);

protected:
    void modelUpdated() override;

private:
    // The match as the sheet writes it, in the language of the moment.
    Duplicates::RejectedMatch shown() const;

    std::optional<Duplicates::RejectedMatch> match_;
};

} // namespace rz
