/*
 * Checks and passes on an accountant's name and address, and words the summary that closes the
 * setup. The check and the wording are free functions that need no model; the two QML objects feed
 * them. DoneSummary copies the business's name and the counts out of the model in refresh(), and
 * its title and text are worded from those copies, so a model change shows only once refresh() has
 * run.
 */
#include "Setup/AccountantStep.h"

#include "Business/BusinessFacet.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <algorithm>

namespace rz {

namespace accountant_step {

// The name test stops at the first character that is neither a space nor a tab, so an empty name
// fails as well.
bool canContinue(const QString& name, const QString& email) {
    const bool named =
        std::any_of(name.begin(), name.end(), [](QChar c) { return c != u' ' && c != u'\t'; });
    return named && email.contains(u'@');
}

QString doneTitle(const std::optional<std::string>& business) {
    const std::string name =
        business ? *business : L("Your business", {}, "Stands for the business's name.");
    return QString::fromStdString(
        L("%@ is set up.", {name}, "Title of the last setup step; %@ is the business's name."));
}

QString doneText(const SetupFacet::SetupCounts& found) {
    return QString::fromStdString(
        L("%lld documents found · %lld need review. Approve each one and it goes in the ledger; "
          "at the end of the month, hand it to your accountant.",
          {static_cast<long long>(found.documents), static_cast<long long>(found.review)},
          "Summary of the last setup step; the numbers count documents found and waiting."));
}

} // namespace accountant_step

AccountantForm::AccountantForm(QObject* parent) : ModelPresenter({}, parent) {}

bool AccountantForm::canContinue(const QString& name, const QString& email) const {
    return accountant_step::canContinue(name, email);
}

void AccountantForm::record(const QString& name, const QString& email) {
    if (model_) {
        model_->business().addAccountant(name, email);
    }
}

DoneSummary::DoneSummary(QObject* parent)
    : ModelPresenter(
          {&AppModel::entityChanged, &AppModel::revisionChanged, &AppModel::storeChanged}, parent) {
    refresh();
}

void DoneSummary::modelUpdated() {
    afterBurst([this] { refresh(); });
}

void DoneSummary::refresh() {
    // Comes first on both ways in: the constructor's direct call and the one put off through
    // afterBurst().
    burstAnswered();
    std::optional<std::string> business;
    SetupFacet::SetupCounts counts;
    // Without a model the name stays empty, so the title falls back to "Your business is set up."
    if (model_) {
        if (const auto& entity = model_->entity()) {
            business = entity->name;
        }
        counts = model_->setup().setupCounts();
    }
    // Both values are replaced before the signal, so a reader never pairs a new name with old
    // counts.
    business_ = std::move(business);
    counts_ = counts;
    Q_EMIT changed();
}

} // namespace rz
