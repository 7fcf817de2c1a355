/*
 * Keeps a copy of the model's rejected match and turns it into the sheet's label, sentence,
 * buttons and preview id. Updates from the model replace the copy but do not empty it, and the
 * getters work out their texts from it at each read. A press empties the model's match first and
 * then carries out the chosen action through the review facet.
 */
#include "Documents/RejectedMatchPresenter.h"

#include "Documents/RejectedMatchTexts.h"
#include "Original/OriginalDocument.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QVariantMap>

namespace rz {
namespace {

QString rejectedText(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

RejectedMatchPresenter::RejectedMatchPresenter(QObject* parent)
    : ModelPresenter(
          {&ReviewFacet::rejectedMatchChanged, &AppModel::storeChanged, &AppModel::revisionChanged},
          parent) {}

void RejectedMatchPresenter::modelUpdated() {
    if (model_ && model_->reviewing().rejectedMatch()) {
        match_ = model_->reviewing().rejectedMatch();
    }
    // Sent even when the match is the same, because a store or revision change can alter the
    // survivor's name or whether the preview can be read.
    Q_EMIT changed();
}

QString RejectedMatchPresenter::label() const {
    return match_ ? rejectedText(match_->label()) : QString();
}

// Works on a copy, so the store's label stays in match_. Callers must check that match_ holds a
// value first, as it is dereferenced without a test.
Duplicates::RejectedMatch RejectedMatchPresenter::shown() const {
    Duplicates::RejectedMatch match = *match_;
    // The store names the survivor in its own fixed form; the sheet names it
    // as the screens do, its ledger number in the interface's digits.
    if (model_ && match.mergedInto) {
        const auto survivor = previewRecord(*model_, rejectedText(*match.mergedInto));
        const std::string vendor = survivor ? model_->vendorName(*survivor).toStdString() : "";
        // The label is rewritten only when the survivor is found with both a ledger number and a
        // vendor name; otherwise the store's own label, or its absence, stands.
        if (survivor && survivor->ledgerNo && !vendor.empty()) {
            match.mergedLabel =
                Interface::ledgerNumber(*survivor->ledgerNo) + Interface::separator() + vendor;
        }
    }
    return match;
}

QString RejectedMatchPresenter::sentence() const {
    return match_ ? rejectedText(rejected_match::sentence(shown())) : QString();
}

QVariantList RejectedMatchPresenter::buttons() const {
    QVariantList list;
    if (match_) {
        for (const auto& button : rejected_match::buttons(shown())) {
            list.append(QVariantMap{{QStringLiteral("title"), rejectedText(button.title)},
                                    {QStringLiteral("style"), rejectedText(button.style)},
                                    {QStringLiteral("action"), static_cast<int>(button.action)}});
        }
    }
    return list;
}

QString RejectedMatchPresenter::previewDocumentID() const {
    if (!match_ || !model_) {
        return {};
    }
    const QString id = rejectedText(match_->documentID);
    return previewRecord(*model_, id) ? id : QString();
}

void RejectedMatchPresenter::press(int action) {
    if (!match_ || !model_) {
        return;
    }
    // Emptying the match closes the sheet and may take this presenter with
    // it: what the action needs is copied first.
    const Duplicates::RejectedMatch match = *match_;
    // The pointer is copied along with the match, since model_ is a member and may be gone once
    // the next call returns.
    AppModel* model = model_;
    model->reviewing().setRejectedMatch(std::nullopt);
    // The number comes from QML, where buttons() put it as `action`. One that matches no case
    // still closes the sheet and does nothing more.
    switch (static_cast<rejected_match::ButtonAction>(action)) {
    case rejected_match::ButtonAction::keepRejected:
        break;
    case rejected_match::ButtonAction::openMerged:
        if (match.mergedInto) {
            model->reviewing().showDocument(rejectedText(*match.mergedInto));
        }
        break;
    case rejected_match::ButtonAction::reviewAgain:
        model->reviewing().reviewRejectedAgain(match);
        break;
    }
}

} // namespace rz
