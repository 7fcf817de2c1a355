/*
 * Presents the model's rule suggestion and trust offer to QML and passes the user's answers back
 * to the model. The getters read the model on every call, so nothing shown is stored here. The
 * state kept is the timed wait for an unanswered trust offer: modelUpdated leads to trustUpdated,
 * which starts or stops the wait when the vendor changes, and both an expired and a stopped wait
 * end in settleTrust.
 */
#include "Review/ReviewBars.h"

#include "Review/ReviewFacet.h"
#include "Shell/OverlayLines.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ContinuousDelays.h"

#include <algorithm>

namespace rz {

qreal reviewBarsBottom(Section section) {
    // Above the room of both the toast and the vendor offer, whether they
    // show or not: the bars stay where they are when either comes or goes.
    return floatingBase(section) + 2 * floatingLineHeight;
}

QString suggestionAcceptTitle(const Corrections::Suggestion& suggestion) {
    if (suggestion.remembersVendor()) {
        return QString::fromStdString(
            L("Remember", {}, "Button of the rule suggestion: store the value as the vendor's default"));
    }
    return QString::fromStdString(
        L("Make rule…", {}, "Button of the rule suggestion: open the rule editor on a drafted rule"));
}

QString suggestionNotForTitle(const Corrections::Suggestion& suggestion) {
    return QString::fromStdString(
        L("Not for %@", {suggestion.label},
          "Link of the rule suggestion: never suggest for this vendor or mail domain; %@ is its name"));
}

// Any of these signals runs modelUpdated, so trustUpdated is also called for changes that have
// nothing to do with trust and must leave a running wait untouched then.
ReviewBars::ReviewBars(QObject* parent)
    : ModelPresenter({&AppModel::toastChanged, &ReviewFacet::memoryOfferChanged,
                      &AppModel::sectionChanged, &ReviewFacet::ruleSuggestionChanged,
                      &ReviewFacet::trustOfferChanged, &ReviewFacet::draftRuleChanged},
                     parent),
      delays_(std::make_shared<ContinuousDelayedCalls>()) {}

ReviewBars::ReviewBars(AppModel& model, std::shared_ptr<DelayedCalls> delays, QObject* parent)
    : ReviewBars(parent) {
    // Replaced before the model is set, because an offer the model already holds starts its wait
    // on delays_.
    delays_ = std::move(delays);
    setModel(&model);
}

ReviewBars::~ReviewBars() {
    if (model_) {
        // Comes before the wait is stopped: settling can clear the model's offer, and that signal
        // must not reach an object being destroyed.
        disconnect(model_, nullptr, this, nullptr);
    }
    // The bar leaves the window: its wait ends early and settles as usual.
    stopTrustWait();
}

void ReviewBars::setTrustStay(int milliseconds) {
    // Negative values become 0. A wait already running keeps its length, since trustStay_ is read
    // only when one starts.
    const std::chrono::milliseconds stay{std::max(0, milliseconds)};
    if (stay == trustStay_) {
        return;
    }
    trustStay_ = stay;
    Q_EMIT trustStayChanged();
}

void ReviewBars::modelUpdated() {
    Q_EMIT changed();
    trustUpdated();
}

void ReviewBars::trustUpdated() {
    AppModel* model = model_;
    if (model != trustModel_) {
        // The old wait settles against trustModel_, so this precedes the assignment below. The key
        // is cleared so that an offer for the same vendor in the new model gets its own wait.
        stopTrustWait();
        trustKey_.reset();
        trustBegan_.reset();
        trustModel_ = model;
    }
    // The conditional yields a temporary that the reference keeps alive, so this is a copy: it
    // stays intact even if settling clears the model's offer before it is stored in trustBegan_.
    const auto& offer =
        model ? model->reviewing().trustOffer() : std::optional<Edits::TrustOffer>();
    std::optional<std::string> key;
    if (offer) {
        key = offer->vendorID;
    }
    if (key == trustKey_) {
        return; // the same vendor's offer keeps the wait it began
    }
    trustKey_ = key;
    // trustBegan_ must still hold the previous offer here. When vendor A's offer gives way to B's,
    // A's wait is cancelled, the comparison in settleTrust finds B and leaves it, and B gets a
    // full wait.
    stopTrustWait();
    trustBegan_ = offer;
    if (!trustBegan_) {
        return;
    }
    trustWait_ = delays_->after(trustStay_, [this, began = *trustBegan_] {
        // Emptied first, because clearing the offer can signal back into trustUpdated, whose
        // stopTrustWait must then find no wait to settle a second time.
        trustWait_.reset();
        settleTrust(began);
    });
}

void ReviewBars::stopTrustWait() {
    if (!trustWait_) {
        return;
    }
    trustWait_->cancel();
    trustWait_.reset();
    if (trustBegan_) {
        settleTrust(*trustBegan_);
    }
}

void ReviewBars::settleTrust(const Edits::TrustOffer& began) {
    // Uses trustModel_, not model_, which already points to the new model when a model change ends
    // the wait.
    if (trustModel_ && trustModel_->reviewing().trustOffer() == began) {
        trustModel_->reviewing().setTrustOffer(std::nullopt);
    }
}

bool ReviewBars::showsSuggestion() const {
    return model_ && model_->reviewing().ruleSuggestion().has_value();
}

QString ReviewBars::suggestionText() const {
    return showsSuggestion() ? QString::fromStdString(model_->reviewing().ruleSuggestion()->text())
                             : QString();
}

QString ReviewBars::acceptTitle() const {
    return showsSuggestion() ? suggestionAcceptTitle(*model_->reviewing().ruleSuggestion())
                             : QString();
}

QString ReviewBars::notForTitle() const {
    return showsSuggestion() ? suggestionNotForTitle(*model_->reviewing().ruleSuggestion())
                             : QString();
}

bool ReviewBars::showsTrust() const {
    return model_ && model_->reviewing().trustOffer().has_value();
}

QString ReviewBars::trustQuestion() const {
    return showsTrust() ? QString::fromStdString(model_->reviewing().trustOffer()->question())
                        : QString();
}

qreal ReviewBars::bottom() const {
    if (!model_) {
        return reviewBarsBottom(Section::review);
    }
    // Without a current section the bars are placed as in the review section, just as without a
    // model.
    return reviewBarsBottom(model_->section().value_or(Section::review));
}

bool ReviewBars::drafting() const {
    return model_ && model_->reviewing().draftRule().has_value();
}

void ReviewBars::acceptSuggestion() {
    if (showsSuggestion()) {
        // Copied first, since a reference into the model's optional would dangle if accepting
        // cleared or replaced the suggestion; the other answers below do the same.
        const Corrections::Suggestion suggestion = *model_->reviewing().ruleSuggestion();
        model_->reviewing().accept(suggestion);
    }
}

void ReviewBars::notForSuggestion() {
    if (showsSuggestion()) {
        const Corrections::Suggestion suggestion = *model_->reviewing().ruleSuggestion();
        model_->reviewing().notFor(suggestion);
    }
}

void ReviewBars::stopSuggesting() {
    if (model_) {
        model_->reviewing().stopSuggestingRules();
    }
}

void ReviewBars::closeSuggestion() {
    if (model_) {
        model_->reviewing().setRuleSuggestion(std::nullopt);
    }
}

void ReviewBars::acceptTrust() {
    if (showsTrust()) {
        const Edits::TrustOffer offer = *model_->reviewing().trustOffer();
        model_->reviewing().accept(offer);
    }
}

void ReviewBars::declineTrust() {
    if (showsTrust()) {
        const Edits::TrustOffer offer = *model_->reviewing().trustOffer();
        model_->reviewing().decline(offer);
    }
}

void ReviewBars::closeDraft() {
    if (model_) {
        model_->reviewing().setDraftRule(std::nullopt);
    }
}

} // namespace rz
