/*
 * Works out what the floating lines over the main window show and where, and times the removal of
 * the toast and the vendor offer. The model's signals lead to toastUpdated and offerUpdated, which
 * start or replace a timer; when a timer ends, the matching settle method clears the model's
 * field, and the resulting signal comes back through the same path. The keys remember which toast
 * or offer a timer belongs to, so that repeated signals do not restart it. Because clearing a
 * field can re-enter these methods, keys and timers are updated before the model is touched.
 */
#include "Shell/OverlayLines.h"

#include "Detail/DetailFacet.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

namespace rz {

// Up to six words give 2.5 seconds, ten words 2.5 + 4 × 0.25 = 3.5 seconds, and 36 words reach the
// cap of 10 seconds. An offered undo raises the result to at least 8 seconds; a text of 30 words
// then still gets its own 8.5.
std::chrono::milliseconds toastStay(bool undoOffered, const QString& text) {
    const auto words = static_cast<std::int64_t>(
        text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    const std::chrono::milliseconds reading(
        std::min<std::int64_t>(10'000, 2'500 + 250 * std::max<std::int64_t>(0, words - 6)));
    return undoOffered ? std::max(std::chrono::milliseconds(8'000), reading) : reading;
}

qreal floatingBase(Section section) {
    // The detail's foot holds the review buttons, the links row and the key
    // hint, on up to three lines: the floating lines start above them.
    constexpr qreal clearOfTheDetailsFoot = 132;
    constexpr qreal margin = 24;
    return section == Section::review || section == Section::library ? clearOfTheDetailsFoot
                                                                     : margin;
}

// In the ledger the offer sits at 24, or at 24 + 46 = 70 above a toast; in the review queue at 132
// or 178.
qreal offerBottom(bool toastShown, Section section) {
    return floatingBase(section) + (toastShown ? floatingLineHeight : 0);
}

QString progressLine(const QStringList& busy) {
    if (busy.isEmpty()) {
        return {};
    }
    const QString& first = busy.front();
    if (first.startsWith(QChar(0x00B7))) {
        return first.mid(1);
    }
    return QString::fromStdString(L("Reading %@…", {first.toStdString()},
                                    "Progress line while a dropped or chosen file is read; "
                                    "%@ is the file's name."));
}

OverlayLines::OverlayLines(QObject* parent)
    : QObject(parent), delays_(std::make_shared<QtDelayedCalls>()) {
    followLanguage();
}

OverlayLines::OverlayLines(AppModel& model, std::shared_ptr<DelayedCalls> delays, QObject* parent)
    : QObject(parent), delays_(std::move(delays)) {
    followLanguage();
    attach(&model);
}

void OverlayLines::followLanguage() {
    // A toast showing reads in the language and digits switched to.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &OverlayLines::changed);
}

OverlayLines::~OverlayLines() {
    // The pending callbacks capture this, so none may run after destruction.
    stopTimers();
}

QObject* OverlayLines::model() const {
    return model_;
}

void OverlayLines::setModel(QObject* object) {
    // Null or an object of another type becomes null here, which detaches the present model.
    auto* model = qobject_cast<AppModel*>(object);
    if (model == model_) {
        return;
    }
    attach(model);
    Q_EMIT modelChanged();
}

void OverlayLines::attach(AppModel* model) {
    if (model_) {
        // The reviewing facet is a separate sender, so it needs its own disconnect; otherwise the
        // old model would still drive these lines.
        disconnect(model_, nullptr, this, nullptr);
        disconnect(&model_->reviewing(), nullptr, this, nullptr);
    }
    stopTimers();
    // With the keys forgotten, a new model's toast or offer gets its own timer even when it equals
    // the old one.
    toastKey_.clear();
    offerKey_.reset();
    offerBegan_.reset();
    model_ = model;
    if (model_) {
        connect(model_, &AppModel::toastChanged, this, &OverlayLines::toastUpdated);
        connect(&model_->reviewing(), &ReviewFacet::undoMergeIDChanged, this,
                &OverlayLines::changed);
        connect(&model_->reviewing(), &ReviewFacet::memoryOfferChanged, this,
                &OverlayLines::offerUpdated);
        connect(model_, &AppModel::busyChanged, this, &OverlayLines::changed);
        connect(model_, &AppModel::sectionChanged, this, &OverlayLines::changed);
        // A toast or offer already present sent its signal before the connections existed, so both
        // are read once now.
        toastUpdated();
        offerUpdated();
    }
    Q_EMIT changed();
}

void OverlayLines::stopTimers() {
    if (toastTimer_) {
        toastTimer_->cancel();
        toastTimer_.reset();
    }
    if (offerTimer_) {
        offerTimer_->cancel();
        offerTimer_.reset();
    }
}

void OverlayLines::toastUpdated() {
    Q_EMIT changed();
    if (!model_) {
        return;
    }
    const QString text = model_->toast();
    if (text == toastKey_) {
        return;
    }
    // A new text restarts the timer; the one it cuts short settles first.
    const QString previous = std::exchange(toastKey_, text);
    // When toast B replaces A, settling A finds B showing and leaves it alone, together with its
    // undo. When the toast was emptied instead, settling A also withdraws the merge's undo.
    if (toastTimer_) {
        toastTimer_->cancel();
        toastTimer_.reset();
        settleToast(previous);
    }
    // Settling can send signals, so the model is checked again.
    if (text.isEmpty() || !model_) {
        return;
    }
    // The stay is fixed at this moment. A merge id set after its toast does not lengthen it, so
    // the id has to be set first.
    toastTimer_ =
        delays_->after(toastStay(!model_->reviewing().undoMergeID().isEmpty(), text), [this, text] {
            // Dropped before settling: emptying the toast calls toastUpdated again, which must not
            // find a timer to cut short.
            toastTimer_.reset();
            settleToast(text);
        });
}

void OverlayLines::settleToast(const QString& began) {
    if (!model_) {
        return;
    }
    const QString now = model_->toast();
    if (!now.isEmpty() && now != began) {
        return; // a newer toast, timed by its own timer
    }
    // The undo of a merge is offered only while its toast shows.
    model_->setToast({});
    model_->reviewing().setUndoMergeID({});
}

void OverlayLines::offerUpdated() {
    Q_EMIT changed();
    if (!model_) {
        return;
    }
    const auto& offer = model_->reviewing().memoryOffer();
    std::optional<std::string> key;
    if (offer) {
        key = offer->documentID;
    }
    if (key == offerKey_) {
        return; // the same document's offer keeps its timer
    }
    offerKey_ = key;
    if (offerTimer_) {
        offerTimer_->cancel();
        offerTimer_.reset();
        if (offerBegan_) {
            settleOffer(*offerBegan_);
        }
    }
    // Read again rather than reusing the reference above, since settling the earlier offer may
    // have changed the field.
    offerBegan_ = model_ ? model_->reviewing().memoryOffer() : std::nullopt;
    if (!offerBegan_) {
        return;
    }
    offerTimer_ = delays_->after(offerStay, [this, began = *offerBegan_] {
        offerTimer_.reset();
        settleOffer(began);
    });
}

void OverlayLines::settleOffer(const Edits::MemoryOffer& began) {
    // Compares the whole offer, not just its document, so a different offer is never withdrawn by
    // an old timer.
    if (model_ && model_->reviewing().memoryOffer() == began) {
        model_->reviewing().setMemoryOffer(std::nullopt);
    }
}

bool OverlayLines::showsToast() const {
    return model_ && !model_->toast().isEmpty();
}

QString OverlayLines::toastText() const {
    // The displayed text is separate from the raw toast that keys the timer, so a language switch
    // refreshes the line without restarting its time.
    return model_ ? model_->shownToast() : QString();
}

bool OverlayLines::showsUndo() const {
    // showsToast is false without a model, which guards the access after it.
    return showsToast() && !model_->reviewing().undoMergeID().isEmpty();
}

bool OverlayLines::showsOffer() const {
    return model_ && model_->reviewing().memoryOffer().has_value();
}

QString OverlayLines::offerQuestion() const {
    return showsOffer() ? QString::fromStdString(model_->reviewing().memoryOffer()->question())
                        : QString();
}

bool OverlayLines::showsProgress() const {
    return model_ && !model_->busy().isEmpty();
}

QString OverlayLines::progressText() const {
    return model_ ? progressLine(model_->busy()) : QString();
}

void OverlayLines::undoMerge() {
    if (model_) {
        model_->reviewing().undoMerge();
    }
}

void OverlayLines::rememberOffer() {
    if (model_ && model_->reviewing().memoryOffer()) {
        // Copied first, so that the argument stays valid even if the call clears the model's
        // offer.
        const Edits::MemoryOffer offer = *model_->reviewing().memoryOffer();
        model_->detail().rememberForVendor(offer);
    }
}

void OverlayLines::dismissOffer() {
    if (model_) {
        model_->reviewing().setMemoryOffer(std::nullopt);
    }
}

Section OverlayLines::shownSection() const {
    return model_ ? model_->section().value_or(Section::review) : Section::review;
}

} // namespace rz
