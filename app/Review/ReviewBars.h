#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "ledger/Edits.h"
#include "model/ModelTypes.h"
#include "rules/Suggestions.h"
#endif
#include "model/SearchTyping.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace rz {

class AppModel;

// How long an unanswered trust offer stays on screen.
inline constexpr std::chrono::milliseconds trustOfferStay{15'000};
// The widest the suggestion bar grows; its text wraps within it.
inline constexpr qreal suggestionBarMaxWidth = 860;

// The bars' distance from the window's bottom edge: above the room of the
// toast and the vendor-memory offer that the window floats at its bottom,
// whether they show or not, so that neither moves the bars.
qreal reviewBarsBottom(Section section);

// The suggestion bar's first button: "Remember" for a vendor, whose default
// it stores, "Make rule…" for a sender domain, which opens the rule editor.
QString suggestionAcceptTitle(const Corrections::Suggestion& suggestion);
// The link that refuses the suggestion for its vendor or domain.
QString suggestionNotForTitle(const Corrections::Suggestion& suggestion);

// The suggestion and trust bars stacked at the bottom centre of the main
// window, for QML as `ReviewBars { model }`: each shows while its model field
// holds an offer, and its buttons answer through the model. It also says
// while the rule editor shows the rule a suggestion drafted.
//
// An unanswered trust offer leaves after `trustStay`, counted on a clock that
// keeps running while the computer sleeps. The wait is keyed by
// the vendor: an offer for another vendor starts a wait of its own, while a
// new offer for the same vendor keeps the running one, which at its end only
// takes away the offer it began with. A wait cut short (the bars leave the
// window, or the model changes) settles the same way.
class ReviewBars : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool showsSuggestion READ showsSuggestion NOTIFY changed)
    Q_PROPERTY(QString suggestionText READ suggestionText NOTIFY changed)
    Q_PROPERTY(QString acceptTitle READ acceptTitle NOTIFY changed)
    Q_PROPERTY(QString notForTitle READ notForTitle NOTIFY changed)
    Q_PROPERTY(bool showsTrust READ showsTrust NOTIFY changed)
    Q_PROPERTY(QString trustQuestion READ trustQuestion NOTIFY changed)
    Q_PROPERTY(qreal bottom READ bottom NOTIFY changed)
    Q_PROPERTY(qreal suggestionMaxWidth READ suggestionMaxWidth CONSTANT)
    // A rule drafted from a suggestion waits in the rule editor.
    Q_PROPERTY(bool drafting READ drafting NOTIFY changed)
    // Milliseconds; a new value applies to the next offer.
    Q_PROPERTY(int trustStay READ trustStay WRITE setTrustStay NOTIFY trustStayChanged)

public:
    // Waits on the event loop's timers.
    explicit ReviewBars(QObject* parent = nullptr);
    // Waits on `delays` (tests move its time by hand).
    ReviewBars(AppModel& model, std::shared_ptr<DelayedCalls> delays, QObject* parent = nullptr);
    ~ReviewBars() override;

    bool showsSuggestion() const;
    QString suggestionText() const;
    QString acceptTitle() const;
    QString notForTitle() const;
    bool showsTrust() const;
    QString trustQuestion() const;
    qreal bottom() const;
    qreal suggestionMaxWidth() const { return suggestionBarMaxWidth; }
    bool drafting() const;
    int trustStay() const { return static_cast<int>(trustStay_.count()); }
    void setTrustStay(int milliseconds);

    // The suggestion bar's first button, its two links and its close button.
    Q_INVOKABLE void acceptSuggestion();
    Q_INVOKABLE void notForSuggestion();
    Q_INVOKABLE void stopSuggesting();
    Q_INVOKABLE void closeSuggestion();
    // The trust bar's "Yes" and "No thanks".
    Q_INVOKABLE void acceptTrust();
    Q_INVOKABLE void declineTrust();
    // The rule editor on the draft closed, saved or not.
    Q_INVOKABLE void closeDraft();

Q_SIGNALS:
    void trustStayChanged();

protected:
    void modelUpdated() override;

private:
    void trustUpdated();
    void stopTrustWait();
    // A wait ended: takes away the offer it began with, never another.
    void settleTrust(const Edits::TrustOffer& began);

    std::shared_ptr<DelayedCalls> delays_;
    std::chrono::milliseconds trustStay_ = trustOfferStay;
    // The model the running wait belongs to, the vendor it is keyed by and
    // the offer it began with.
    QPointer<AppModel> trustModel_;
    std::optional<std::string> trustKey_;
    std::optional<Edits::TrustOffer> trustBegan_;
    std::unique_ptr<PendingCall> trustWait_;
};

} // namespace rz
