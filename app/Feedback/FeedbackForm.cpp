/*
 * Holds what the user enters in the feedback sheet, turns it into a report and tracks its sending.
 * Setters and star clicks change one field and emit formChanged, on which QML reads the form's
 * properties again. send() builds the report, stops if problem() refuses it, and otherwise hands
 * it to the settings pane; the callback clears sending_ and then either keeps the failure text or
 * emits sent(). The free functions carry the texts and the click and send rules without touching
 * form state.
 */
#include "Feedback/FeedbackForm.h"

#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

QString feedbackTitle(FeedbackMoment moment) {
    switch (moment) {
    case FeedbackMoment::menu:
        return QString::fromStdString(L("How can we make Rizozazez Zudur better?"));
    }
    // Reached only by a value that matches no enumerator; the heading is then empty.
    return {};
}

QString feedbackPrompt(FeedbackMoment moment) {
    switch (moment) {
    case FeedbackMoment::menu:
        return QString::fromStdString(L("Tell us what's missing, what's confusing, or what you'd "
                                        "like it to do. We read every message."));
    }
    return {};
}

QString feedbackRatingText(std::optional<int> rating) {
    if (!rating) {
        return QString::fromStdString(L("optional", {}, "Feedback: no rating chosen"));
    }
    return feedbackStarLabel(*rating);
}

QString feedbackStarLabel(int n) {
    return QString::fromStdString(L("%lld out of 5", {n}, "A rating of stars"));
}

QString feedbackDisclosure(int count) {
    return QString::fromStdString(
        L("Sent with your message: %lld details about the app and how you use it", {count}));
}

std::optional<int> feedbackRatingAfterClick(std::optional<int> rating, int n) {
    // An empty optional equals no int, so a first click sets the rating. With 3 stored, a click on
    // 3 gives none and a click on 4 gives 4.
    if (rating == n) {
        return std::nullopt;
    }
    return n;
}

bool feedbackCanSend(const QString& message, bool sending) {
    return !sending && !trimmedFeedbackText(message.toStdString()).empty();
}

FeedbackForm::FeedbackForm(QObject* parent)
    : ModelPresenter({&SettingsFacet::feedbackMomentChanged}, parent) {
    // Every text is looked up anew in the new language.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &FeedbackForm::languageChanged);
    // The rating text, disclosure and send label are translated too but notify through
    // formChanged, so a language switch has to raise both signals.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &FeedbackForm::formChanged);
    // Title and prompt depend on the moment as well as the language, so a model change raises
    // their notify signal too.
    connect(this, &ModelPresenter::changed, this, &FeedbackForm::languageChanged);
}

FeedbackMoment FeedbackForm::moment() const {
    if (model_ && model_->settingsPane().feedbackMoment()) {
        return *model_->settingsPane().feedbackMoment();
    }
    return FeedbackMoment::menu;
}

void FeedbackForm::setMessage(const QString& message) {
    // Writing back the same text emits nothing, which keeps a two-way QML binding from looping.
    if (message == message_) {
        return;
    }
    message_ = message;
    Q_EMIT formChanged();
}

void FeedbackForm::setEmail(const QString& email) {
    if (email == email_) {
        return;
    }
    email_ = email;
    Q_EMIT formChanged();
}

QVariantList FeedbackForm::details() const {
    QVariantList rows;
    for (const FeedbackDetail& detail : details_) {
        rows.push_back(QVariantMap{{QStringLiteral("name"), QString::fromStdString(detail.name)},
                                   {QStringLiteral("value"), QString::fromStdString(detail.value)}});
    }
    return rows;
}

void FeedbackForm::setShowingDetails(bool showing) {
    if (showing == showingDetails_) {
        return;
    }
    showingDetails_ = showing;
    Q_EMIT formChanged();
}

QString FeedbackForm::sendLabel() const {
    return QString::fromStdString(sending_ ? L("Sending…") : L("Send"));
}

void FeedbackForm::load() {
    details_ = model_ ? model_->settingsPane().feedbackDetails() : std::vector<FeedbackDetail>{};
    Q_EMIT formChanged();
}

void FeedbackForm::clickStar(int n) {
    // QML reads 0 as no rating, so 0 must not be stored as a star.
    if (n < 1 || n > 5) {
        return;
    }
    rating_ = feedbackRatingAfterClick(rating_, n);
    Q_EMIT formChanged();
}

FeedbackReport FeedbackForm::report() const {
    FeedbackReport report;
    report.message = message_.toStdString();
    if (rating_) {
        report.rating = *rating_;
    }
    // Always given, empty included: the report treats blank as absent.
    report.email = email_.toStdString();
    report.moment = moment();
    report.appVersion = SettingsFacet::feedbackVersion();
    report.language = LanguageStore::shared().codeText();
    report.details = details_;
    return report;
}

void FeedbackForm::send() {
    if (sending_ || !model_) {
        return;
    }
    FeedbackReport current = report();
    // A refusal returns before sending_ is set, so send() can be called again once the form is
    // corrected.
    if (const auto refusal = current.problem()) {
        problem_ = QString::fromStdString(description(*refusal));
        Q_EMIT formChanged();
        return;
    }
    // Set before the hand-off, so that a second call returns at the top and canSend is false
    // meanwhile.
    sending_ = true;
    problem_.clear();
    Q_EMIT formChanged();
    model_->settingsPane().sendFeedback(std::move(current), this,
                                        [this](std::optional<QString> failure) {
                                            sending_ = false;
                                            if (failure) {
                                                problem_ = *failure;
                                            }
                                            Q_EMIT formChanged();
                                            // Comes after formChanged, so listeners to sent() find
                                            // the form already out of its sending state.
                                            if (!failure) {
                                                Q_EMIT sent();
                                            }
                                        });
}

} // namespace rz
