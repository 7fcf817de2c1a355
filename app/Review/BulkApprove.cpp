#include "Review/BulkApprove.h"

#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace {

QString bulkText(const std::string& text) {
    return QString::fromStdString(text);
}

long long warnedCount(const AppModel::ReviewItems& candidates) {
    return std::count_if(candidates.begin(), candidates.end(), &ReviewFacet::hasWarnings);
}

// Candidates without a warning that still carry a review reason, which the
// detail pane shows as something to check: the sheet does not say "none"
// about them. A kind already chosen answers its own "kind unsure".
long long notedCount(const AppModel::ReviewItems& candidates) {
    return std::count_if(candidates.begin(), candidates.end(), [](const ReviewItem& item) {
        return !ReviewFacet::hasWarnings(item) &&
               std::any_of(item.reasons.begin(), item.reasons.end(),
                           [&](const ReviewItem::Reason& reason) {
                               return reason.code != "KIND_UNSURE" ||
                                      item.document.kind == DocumentRecord::Kind::unknown;
                           });
    });
}

} // namespace

BulkApprove::BulkApprove(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &AppModel::multiSelectionChanged,
                      &AppModel::reviewFilterChanged},
                     parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, &BulkApprove::changed);
}

void BulkApprove::modelUpdated() {
    candidates_ = model_ ? model_->reviewing().bulkCandidates() : AppModel::ReviewItems{};
    Q_EMIT changed();
}

void BulkApprove::setLeaveOutWarnings(bool leaveOut) {
    if (leaveOutWarnings_ != leaveOut) {
        leaveOutWarnings_ = leaveOut;
        Q_EMIT changed();
    }
}

QString BulkApprove::kicker() const {
    return bulkText(L("Approve several"));
}

QString BulkApprove::title() const {
    return bulkText(L("Approve %lld documents?", {static_cast<long long>(candidates_.size())}));
}

QString BulkApprove::sentence() const {
    const long long count = warnedCount(candidates_);
    if (count > 0) {
        return bulkText(L("%lld of them have a warning:", {count}));
    }
    const long long noted = notedCount(candidates_);
    return noted > 0 ? bulkText(L("None of them has a warning; %lld still have something to "
                                  "check.",
                                  {noted}))
                     : bulkText(L("None of them has a warning."));
}

QVariantList BulkApprove::warned() const {
    QVariantList rows;
    for (const ReviewItem& item : candidates_) {
        if (ReviewFacet::hasWarnings(item)) {
            rows.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(item.id())},
                                    {QStringLiteral("vendor"), QString::fromStdString(item.vendor)},
                                    {QStringLiteral("warning"), ReviewFacet::firstWarning(item)}});
        }
    }
    return rows;
}

QString BulkApprove::leaveOutLabel() const {
    const long long count = warnedCount(candidates_);
    return bulkText(L("Leave out the %lld with warnings: they stay in the queue", {count}));
}

QString BulkApprove::approveLabel() const {
    return bulkText(L("Approve %lld", {static_cast<long long>(approveCount())}));
}

QStringList BulkApprove::toApprove() const {
    QStringList ids;
    for (const ReviewItem& item : candidates_) {
        if (!leaveOutWarnings_ || !ReviewFacet::hasWarnings(item)) {
            ids << QString::fromStdString(item.id());
        }
    }
    return ids;
}

void BulkApprove::approve() {
    if (model_) {
        model_->reviewing().approveAll(toApprove());
    }
}

} // namespace rz
