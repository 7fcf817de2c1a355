/*
 * Walks the setup assistant through its steps and remembers which were completed and which were
 * put off. Moves end in go, whose stepChanged signal makes QML read the frame's properties again,
 * so done_, skipped_ and words_ have to be updated before it is called. The business step moves
 * forward only through businessCreated, and finish hands the skipped names to the model once the
 * done step is reached.
 */
#include "Setup/SetupAssistant.h"

#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

namespace rz {

SetupAssistant::SetupAssistant(QObject* parent) : ModelPresenter({}, parent) {}

std::optional<SetupAssistant::Step> SetupAssistant::stepOf(int raw) {
    // The check comes before the cast so that no value without an enumerator becomes a Step: 6
    // gives done, 7 gives none.
    if (raw < 0 || raw >= stepCount) {
        return std::nullopt;
    }
    return static_cast<Step>(raw);
}

QString SetupAssistant::title(Step step) {
    switch (step) {
    case Step::welcome:
        return QString::fromStdString(L("Welcome"));
    case Step::business:
        return QString::fromStdString(L("Business"));
    case Step::recovery:
        return QString::fromStdString(L("Recovery key"));
    case Step::source:
        return QString::fromStdString(L("First source"));
    case Step::scan:
        return QString::fromStdString(L("First scan"));
    case Step::accountant:
        return QString::fromStdString(L("Accountant"));
    case Step::done:
        return QString::fromStdString(L("Done"));
    }
    return {};
}

QVariantList SetupAssistant::progressLabels(Step current, const std::set<Step>& passedOver) {
    QVariantList labels;
    for (int raw = 0; raw < stepCount; ++raw) {
        const auto step = static_cast<Step>(raw);
        // With source (3) as the current step and recovery passed over, welcome and business get
        // the tick; recovery, source and the later steps do not.
        const bool earlier = raw < static_cast<int>(current) && !passedOver.contains(step);
        labels.append(QVariantMap{
            {QStringLiteral("text"), (earlier ? QStringLiteral("✓ ") : QString()) + title(step)},
            {QStringLiteral("current"), step == current},
        });
    }
    return labels;
}

QVariantList SetupAssistant::progress() const {
    // A step before this one that was not gone through (the first source and
    // scan put off, the recovery key of a store without one) has no tick.
    std::set<Step> passedOver;
    for (int raw = 0; raw < static_cast<int>(step_); ++raw) {
        if (!done_.contains(static_cast<Step>(raw))) {
            passedOver.insert(static_cast<Step>(raw));
        }
    }
    return progressLabels(step_, passedOver);
}

QString SetupAssistant::stepName() const {
    // Indexed by the enumerator's value, so the order here must follow Step and a new step needs
    // its name at the same position.
    static constexpr const char* names[stepCount] = {"welcome", "business",   "recovery", "source",
                                                     "scan",    "accountant", "done"};
    return QString::fromLatin1(names[static_cast<int>(step_)]);
}

QStringList SetupAssistant::skipped() const {
    QStringList names;
    for (const std::string& name : skipped_) {
        names.append(QString::fromStdString(name));
    }
    return names;
}

QStringList SetupAssistant::words() const {
    QStringList list;
    if (words_) {
        for (const std::string& word : words_->words()) {
            list.append(QString::fromStdString(word));
        }
    }
    return list;
}

void SetupAssistant::go(Step step) {
    step_ = step;
    Q_EMIT stepChanged();
}

void SetupAssistant::businessCreated(std::optional<RecoveryKey> key) {
    words_ = std::move(key);
    // Marked here because next() leaves the business step out; without it the step would show no
    // tick after the store is made.
    done_.insert(Step::business);
    go(words_ ? Step::recovery : Step::source);
}

// Going back leaves done_ as it is. The ticks of later steps disappear only because progress()
// looks at the steps before the current one, and they return when the person moves forward again.
void SetupAssistant::back() {
    switch (step_) {
    case Step::business:
        go(Step::welcome);
        break;
    case Step::source:
        // Mirrors the choice in businessCreated: without a key the recovery step was never shown,
        // so Back passes it by.
        go(words_ ? Step::recovery : Step::business);
        break;
    case Step::scan:
    case Step::accountant:
        // The accountant step goes back to the source, not the scan.
        go(Step::source);
        break;
    case Step::welcome:
    case Step::recovery:
    case Step::done:
        break;
    }
}

void SetupAssistant::next() {
    // These two steps do not move on from here, so a stray call must not record them as gone
    // through.
    if (step_ != Step::business && step_ != Step::done) {
        done_.insert(step_);
    }
    switch (step_) {
    case Step::welcome:
        go(Step::business);
        break;
    case Step::recovery:
        go(Step::source);
        break;
    case Step::source:
        go(Step::scan);
        break;
    case Step::scan:
        go(Step::accountant);
        break;
    case Step::accountant:
        go(Step::done);
        break;
    case Step::business:
    case Step::done:
        break;
    }
}

void SetupAssistant::later() {
    if (step_ != Step::source) {
        return;
    }
    skipped_.emplace_back("source");
    skipped_.emplace_back("scan");
    // The source and the scan may have been completed on an earlier pass, before the person came
    // back; erasing them takes their ticks away now that they are put off.
    done_.erase(Step::source);
    done_.erase(Step::scan);
    go(Step::accountant);
}

void SetupAssistant::skipAccountant() {
    if (step_ != Step::accountant) {
        return;
    }
    skipped_.emplace_back("accountant");
    done_.erase(Step::accountant);
    go(Step::done);
}

void SetupAssistant::finish() {
    if (step_ != Step::done || !model_) {
        return;
    }
    model_->setup().finishSetup(skipped_);
}

} // namespace rz
