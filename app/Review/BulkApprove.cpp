/*
 * Works out what approving several documents at once would do, and then does it. modelUpdated
 * copies the candidates and the ledger's refusals out of the model; the texts, rows and ids are
 * computed from those two copies whenever they are read. A candidate with an entry in obstacles_
 * is left out, the others are approvable, and leaveOutWarnings_ decides whether the approvable
 * ones with a warning go along. saveRate and useDefaultVatTreatment remove the cause of a refusal
 * in the model and then refresh the copies, so that a document no longer refused joins the
 * approvable ones.
 */
#include "Review/BulkApprove.h"

#include "Detail/DetailFacet.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/RateText.h"
#include "model/RatesFacet.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>
#include <filesystem>
#include <optional>

namespace rz {

namespace {

QString bulkText(const std::string& text) {
    return QString::fromStdString(text);
}

using Items = std::vector<const ReviewItem*>;

long long warnedCount(const Items& candidates) {
    return std::count_if(candidates.begin(), candidates.end(),
                         [](const ReviewItem* item) { return ReviewFacet::hasWarnings(*item); });
}

// Candidates without a warning that still carry a review reason, which the
// detail pane shows as something to check: the sheet does not say "none"
// about them. A kind already chosen answers its own "kind unsure".
long long notedCount(const Items& candidates) {
    return std::count_if(candidates.begin(), candidates.end(), [](const ReviewItem* item) {
        // An item whose only reason is KIND_UNSURE counts while its kind is unknown and stops
        // counting once a kind is set; with a second reason of another code it counts either way.
        return !ReviewFacet::hasWarnings(*item) &&
               std::any_of(item->reasons.begin(), item->reasons.end(),
                           [&](const ReviewItem::Reason& reason) {
                               return reason.code != "KIND_UNSURE" ||
                                      item->document.kind == DocumentRecord::Kind::unknown;
                           });
    });
}

// The name a left-out document goes by: its vendor, or the file it came in
// as when nobody is named on it.
QString shownName(const ReviewItem& item) {
    const DocumentRecord& document = item.document;
    // The file name needs all three conditions: a path such as "in/scan.pdf" gives "scan.pdf",
    // while a document with neither a name nor a path still falls through to item.vendor.
    if (!document.vendorId && !document.counterpartyName && document.originPath) {
        return QString::fromStdString(
            std::filesystem::path(*document.originPath).filename().string());
    }
    return QString::fromStdString(item.vendor);
}

// The rate question of a document left out for a missing rate: its
// currency, the business's and the day; none for any other refusal.
std::optional<RatePrompt> rateQuestion(const LedgerError& obstacle, const AppModel& model) {
    // Everything read further down is tested here first: the day and the entity are dereferenced,
    // and front() on an empty list would be undefined.
    if (obstacle.errorCase() != LedgerError::Case::rateMissing || !obstacle.day() ||
        obstacle.texts().empty() || !model.entity()) {
        return std::nullopt;
    }
    // The refusal's first text has to parse as a currency code; if it does not, there is no
    // question to ask and the row in leftOut offers no fix.
    const auto currency = Currency::fromCode(obstacle.texts().front());
    if (!currency) {
        return std::nullopt;
    }
    RatePrompt prompt;
    prompt.currency = *currency;
    prompt.base = model.entity()->baseCurrency;
    prompt.date = *obstacle.day();
    return prompt;
}

} // namespace

BulkApprove::BulkApprove(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &AppModel::multiSelectionChanged,
                      &AppModel::reviewFilterChanged},
                     parent) {
    // A language change alters only the wording, which the getters build on each read, so
    // announcing the change is enough and the candidates are not fetched again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, &BulkApprove::changed);
}

void BulkApprove::modelUpdated() {
    candidates_ = model_ ? model_->reviewing().bulkCandidates() : AppModel::ReviewItems{};
    // The refusals are asked for the list stored just above, so the two copies belong together;
    // without a model both become empty.
    obstacles_ = model_ ? model_->reviewing().bulkObstacles(candidates_)
                        : std::map<std::string, LedgerError>{};
    Q_EMIT changed();
}

// The pointers lead into candidates_ and last only until modelUpdated replaces it, so use them at
// once and do not store them. The order of candidates_ is kept: A, B, C with a refusal for B gives
// A, C.
std::vector<const ReviewItem*> BulkApprove::approvable() const {
    std::vector<const ReviewItem*> items;
    for (const ReviewItem& item : candidates_) {
        if (!obstacles_.contains(item.id())) {
            items.push_back(&item);
        }
    }
    return items;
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
    // Counts the left-out documents too, so it can exceed the number on the button: of 5
    // candidates with 1 refused and 1 other carrying a warning, the title says 5 and, with
    // warnings left out, approveLabel says 3.
    return bulkText(L("Approve %lld documents?", {static_cast<long long>(candidates_.size())}));
}

QString BulkApprove::sentence() const {
    const Items items = approvable();
    // Of documents that are all left out nothing is said but what they lack.
    if (items.empty() && !obstacles_.empty()) {
        return {};
    }
    // Warnings take precedence: with 2 warned and 1 merely noted only the 2 are mentioned, and the
    // noted count appears when no approvable document has a warning.
    const long long count = warnedCount(items);
    if (count > 0) {
        return bulkText(L("%lld of them have a warning:", {count}));
    }
    const long long noted = notedCount(items);
    return noted > 0 ? bulkText(L("None of them has a warning; %lld still have something to "
                                  "check.",
                                  {noted}))
                     : bulkText(L("None of them has a warning."));
}

QVariantList BulkApprove::warned() const {
    QVariantList rows;
    // The rows do not depend on leaveOutWarnings_, so the list stays the same while the user
    // switches that choice on and off.
    for (const ReviewItem* item : approvable()) {
        if (ReviewFacet::hasWarnings(*item)) {
            rows.append(
                QVariantMap{{QStringLiteral("id"), QString::fromStdString(item->id())},
                            {QStringLiteral("vendor"), QString::fromStdString(item->vendor)},
                            {QStringLiteral("warning"), ReviewFacet::firstWarning(*item)}});
        }
    }
    return rows;
}

QVariantList BulkApprove::leftOut() const {
    QVariantList rows;
    for (const ReviewItem& item : candidates_) {
        // Looking up each candidate, rather than walking obstacles_, keeps the rows in queue
        // order; the map is sorted by document id.
        const auto found = obstacles_.find(item.id());
        if (found == obstacles_.end()) {
            continue;
        }
        const LedgerError& obstacle = found->second;
        // "fix" starts out empty, which stands for a refusal that cannot be settled in the sheet;
        // the branches below overwrite it under the same key.
        QVariantMap row{{QStringLiteral("id"), QString::fromStdString(item.id())},
                        {QStringLiteral("vendor"), shownName(item)},
                        {QStringLiteral("lacks"), bulkText(obstacle.description())},
                        {QStringLiteral("fix"), QString()}};
        if (const auto prompt = rateQuestion(obstacle, *model_)) {
            // The nearest known rate is only a proposal for the input field, left blank when there
            // is none; nothing is stored until saveRate is called.
            const auto nearest = model_->rates().nearestRate(*prompt);
            row.insert(QStringLiteral("fix"), QStringLiteral("rate"));
            row.insert(QStringLiteral("rateLead"),
                       bulkText(L("1 %@ =", {prompt->currency.code()})));
            row.insert(QStringLiteral("rateBase"), bulkText(prompt->base.code()));
            row.insert(QStringLiteral("rateValue"),
                       nearest ? bulkText(RateText::shown(nearest->value)) : QString());
        } else if (obstacle.errorCase() == LedgerError::Case::vatTreatmentUndecided &&
                   model_->entity()) {
            // Computed by the same call that useDefaultVatTreatment makes, so the label names the
            // treatment the button will set. Change both together.
            const VATTreatment treatment = Ledger::defaultVatTreatment(*model_->entity());
            row.insert(QStringLiteral("fix"), QStringLiteral("vat"));
            row.insert(QStringLiteral("vatLabel"),
                       bulkText(L("Treat its VAT as %@", {Format::treatment(treatment)},
                                  "Bulk approval: gives a document the business's usual VAT "
                                  "treatment, such as Standard")));
        }
        rows.append(row);
    }
    return rows;
}

QString BulkApprove::leftOutSentence() const {
    return bulkText(L("%lld can't be approved until they're complete:",
                      {static_cast<long long>(obstacles_.size())},
                      "Bulk approval: heading of the documents the ledger refuses"));
}

QString BulkApprove::saveRateLabel() const {
    return bulkText(L("Save rate"));
}

QString BulkApprove::leaveOutLabel() const {
    // Counted before the choice is applied, so the number in the label does not drop to 0 when the
    // warned documents are left out.
    const long long count = warnedCount(approvable());
    return bulkText(L("Leave out the %lld with warnings: they stay in the queue", {count}));
}

QString BulkApprove::approveLabel() const {
    return bulkText(L("Approve %lld", {static_cast<long long>(approveCount())}));
}

QStringList BulkApprove::toApprove() const {
    QStringList ids;
    for (const ReviewItem* item : approvable()) {
        // With A plain, B warned and C refused, the result is A while warnings are left out and A,
        // B otherwise; C was already dropped by approvable.
        if (!leaveOutWarnings_ || !ReviewFacet::hasWarnings(*item)) {
            ids << QString::fromStdString(item->id());
        }
    }
    return ids;
}

void BulkApprove::approve() {
    if (model_) {
        // The ids are a list of their own, so it does not matter if approving changes the queue
        // and modelUpdated replaces candidates_ meanwhile.
        model_->reviewing().approveAll(toApprove());
    }
}

QString BulkApprove::saveRate(const QString& documentID, const QString& value) {
    const auto found = obstacles_.find(documentID.toStdString());
    if (!model_ || found == obstacles_.end()) {
        return {};
    }
    // The question is derived again from the stored refusal, so QML passes only the id and the
    // typed value. The prompt is a separate copy and does not depend on the map entry staying in
    // place.
    const auto prompt = rateQuestion(found->second, *model_);
    if (!prompt) {
        return {};
    }
    // Kept in the rate book, the rate serves every document of that currency
    // and day: the others left out for it come back with this one.
    const auto problem = model_->rates().saveRate(*prompt, value, false);
    // A rate changes no document: the queue may read the same, the
    // obstacles do not.
    if (!problem) {
        modelUpdated();
    }
    return problem.value_or(QString());
}

void BulkApprove::useDefaultVatTreatment(const QString& documentID) {
    const auto found = obstacles_.find(documentID.toStdString());
    // The refusal is checked again here, so a call for a document that is not waiting for this
    // decision leaves its treatment alone.
    if (model_ && model_->entity() && found != obstacles_.end() &&
        found->second.errorCase() == LedgerError::Case::vatTreatmentUndecided) {
        model_->detail().setVATTreatment(documentID,
                                         Ledger::defaultVatTreatment(*model_->entity()));
        // Reads the refusals again at once; the iterator found above may no longer be valid after
        // this.
        modelUpdated();
    }
}

} // namespace rz
