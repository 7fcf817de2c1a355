#pragma once

#include "feedback/FeedbackReport.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>

namespace rz {

// The texts the form shows for a moment: its heading and the sentence under it.
QString feedbackTitle(FeedbackMoment moment);
QString feedbackPrompt(FeedbackMoment moment);
// "optional" without a rating, otherwise "3 out of 5".
QString feedbackRatingText(std::optional<int> rating);
// The label of the star `n` for assistive technology: "n out of 5".
QString feedbackStarLabel(int n);
// The line that opens the details box, counting them.
QString feedbackDisclosure(int count);
// The rating after a click on star `n`: that star, or none when it was the rating.
std::optional<int> feedbackRatingAfterClick(std::optional<int> rating, int n);
// Whether Send may be pressed: not while sending, nor while the message is
// only white space.
bool feedbackCanSend(const QString& message, bool sending);

// The feedback sheet's state for QML: `FeedbackForm { model }`. It starts
// empty each time the sheet opens; `load()` reads the details once. `send()`
// checks the report and, when it may go, sends it off the main thread; the
// typed text, rating and address stay as they are until it has arrived, and
// after a failure. `sent()` tells the sheet to close.
class FeedbackForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY languageChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY languageChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY formChanged)
    // 1 to 5, 0 for none.
    Q_PROPERTY(int rating READ rating NOTIFY formChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    // [{name, value}] in the order shown and sent.
    Q_PROPERTY(QVariantList details READ details NOTIFY formChanged)
    Q_PROPERTY(QString disclosure READ disclosure NOTIFY formChanged)
    Q_PROPERTY(bool showingDetails READ showingDetails WRITE setShowingDetails NOTIFY formChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY formChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY formChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY formChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY formChanged)

public:
    explicit FeedbackForm(QObject* parent = nullptr);

    FeedbackMoment moment() const;
    QString title() const { return feedbackTitle(moment()); }
    QString prompt() const { return feedbackPrompt(moment()); }
    QString message() const { return message_; }
    void setMessage(const QString& message);
    int rating() const { return rating_.value_or(0); }
    QString ratingText() const { return feedbackRatingText(rating_); }
    QString email() const { return email_; }
    void setEmail(const QString& email);
    QVariantList details() const;
    QString disclosure() const { return feedbackDisclosure(static_cast<int>(details_.size())); }
    bool showingDetails() const { return showingDetails_; }
    void setShowingDetails(bool showing);
    bool sending() const { return sending_; }
    QString problem() const { return problem_; }
    bool canSend() const { return feedbackCanSend(message_, sending_); }
    QString sendLabel() const;

    // Reads the details from the model (once, when the sheet is shown).
    Q_INVOKABLE void load();
    Q_INVOKABLE void clickStar(int n);
    Q_INVOKABLE QString starLabel(int n) const { return feedbackStarLabel(n); }
    Q_INVOKABLE void send();

    // The report as the form holds it now.
    FeedbackReport report() const;

Q_SIGNALS:
    void formChanged();
    void languageChanged();
    void sent();

private:
    QString message_;
    std::optional<int> rating_;
    QString email_;
    std::vector<FeedbackDetail> details_;
    bool showingDetails_ = false;
    bool sending_ = false;
    QString problem_;
};

} // namespace rz
