/*
 * Keeps a ready-made copy of everything the payout pane shows, and passes the pane's actions on to
 * the model. refresh() looks the payout up by payoutID_, fills the fields from the text helpers
 * and the model's matches and proposals, then emits changed() once. Model signals and language
 * changes reach it through modelUpdated(), which waits for the burst to end, while a new payout id
 * refreshes at once. The actions change no field here themselves; the pane follows when the model
 * signals its change.
 */
#include "Income/PayoutDetailPresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/PayoutDetailTexts.h"
#include "Income/PayoutMatchingTexts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace {

QString payoutPaneText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

PayoutDetailPresenter::PayoutDetailPresenter(QObject* parent)
    : ModelPresenter({&IncomeFacet::payoutsChanged, &IncomeFacet::invoicesChanged,
                      &AppModel::categoriesChanged, &AppModel::storeChanged,
                      &IncomeFacet::skippedProposalsChanged, &AppModel::revisionChanged},
                     parent) {
    // The texts are stored already translated, so a language change has to rebuild them; emitting
    // changed() alone would show the old language again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &PayoutDetailPresenter::modelUpdated);
}

void PayoutDetailPresenter::setPayoutID(const QString& id) {
    // Setting the same id again does nothing, so it causes neither a rebuild nor a changed()
    // signal.
    if (id == payoutID_)
        return;
    payoutID_ = id;
    // Not deferred as in modelUpdated(): the fields match the new id by the time the setter
    // returns.
    refresh();
}

void PayoutDetailPresenter::modelUpdated() {
    // One operation on the model can raise several of the signals listed in the constructor;
    // deferring answers them with one rebuild.
    afterBurst([this] { refresh(); });
}

void PayoutDetailPresenter::refresh() {
    burstAnswered();
    using PayoutDetailTexts::amountText;
    // A borrowed pointer, used only within this call. What the pane keeps is copied into the
    // fields, so nothing here depends on the model's list staying unchanged afterwards.
    const PayoutItem* item = nullptr;
    if (model_) {
        const auto& payouts = model_->income().payouts();
        const std::string wanted = payoutID_.toStdString();
        const auto at = std::find_if(payouts.begin(), payouts.end(),
                                     [&](const PayoutItem& each) { return each.id() == wanted; });
        item = at == payouts.end() ? nullptr : &*at;
    }
    found_ = item != nullptr;
    // The rows below are appended, so without clearing first each refresh would add them a second
    // time.
    matched_.clear();
    proposals_.clear();
    menuEntries_.clear();
    // Without a model, or with an id the list doesn't hold, every field is emptied so that nothing
    // of the previous payout stays visible. changed() still goes out, and found_ being false turns
    // match(), unmatch() and skip() into no-ops.
    if (!item) {
        kicker_ = title_ = gross_ = fees_ = net_ = ledgerEntry_ = sumNote_ = documentID_ =
            caption_ = previewDocumentID_ = pageLine_ = remainder_ = reference_ = QString();
        periodID_.reset();
        hasLedgerEntry_ = crossCurrency_ = canMatch_ = false;
        Q_EMIT changed();
        return;
    }
    const PayoutRecord& payout = item->payout;
    kicker_ = payoutPaneText(PayoutDetailTexts::kicker(*item));
    title_ = payoutPaneText(PayoutDetailTexts::title(*item));
    gross_ = payoutPaneText(amountText(payout.grossMinor, payout.currency));
    fees_ = payoutPaneText(PayoutDetailTexts::feesText(payout));
    net_ = payoutPaneText(amountText(payout.netMinor, payout.currency));
    reference_ = payoutPaneText(payout.reference.value_or(std::string()));
    canMatch_ = PayoutDetailTexts::paysInvoices(payout);
    const std::string category =
        item->document ? model_->categoryName(*item->document).toStdString() : std::string();
    const auto statementEntry = PayoutDetailTexts::ledgerEntry(item->document, category);
    // Kept apart from the text, because the dash used for a missing entry is itself a non-empty
    // string.
    hasLedgerEntry_ = statementEntry.has_value();
    ledgerEntry_ = payoutPaneText(statementEntry.value_or("\u2014"));
    sumNote_ = payoutPaneText(PayoutDetailTexts::sumCheck(payout).value_or(std::string()));
    documentID_ = item->document ? QString::fromStdString(item->document->id) : QString();
    // Absent both without a document and for a document without a period; openLedgerEntry() then
    // leaves the selected period alone.
    periodID_ = item->document && item->document->periodId
                    ? std::optional(QString::fromStdString(*item->document->periodId))
                    : std::nullopt;
    caption_ = payoutPaneText(PayoutDetailTexts::caption(item->document));
    // The preview needs the stored file. A document that only has an originPath keeps its
    // documentID_ and gets a caption, but no preview id.
    const bool hasFile = item->document && item->document->originalPath;
    previewDocumentID_ = hasFile ? documentID_ : QString();
    pageLine_ = item->document && item->document->pageCount
                    ? payoutPaneText(L("page 1 / %lld",
                                       {LocalizedArgument::ungrouped(*item->document->pageCount)}))
                    : QString();
    crossCurrency_ = PayoutDetailTexts::crossCurrency(payout, model_->income().invoices());

    // Fetched once and used for the matched rows, the remainder and the menu, so that the three
    // agree with each other.
    const auto matches = model_->income().matches(payoutID_);
    for (const auto& match : matches) {
        // The keys are what the pane reads the row by, so they have to stay as the header lists
        // them. The amount is written in the payout's currency, not the invoice's.
        matched_.push_back(QVariantMap{
            {QStringLiteral("invoiceID"), QString::fromStdString(match.invoice.id)},
            {QStringLiteral("link"),
             payoutPaneText(PayoutMatchingTexts::matchedLink(
                 match.invoice, model_->income().client(match.invoice).toStdString()))},
            {QStringLiteral("amount"),
             payoutPaneText(amountText(match.amountMinor, payout.currency))},
            {QStringLiteral("conversion"),
             payoutPaneText(
                 PayoutMatchingTexts::conversionBooked(match, payout).value_or(std::string()))},
        });
    }
    remainder_ = payoutPaneText(
        PayoutMatchingTexts::unmatchedRemainder(payout, matches).value_or(std::string()));
    // The model's order is kept, as the header promises the best suggestion first.
    for (const auto& proposal : model_->income().proposals(payoutID_)) {
        proposals_.push_back(QVariantMap{
            {QStringLiteral("invoiceID"), QString::fromStdString(proposal.invoice.id)},
            {QStringLiteral("question"),
             payoutPaneText(PayoutMatchingTexts::proposalQuestion(proposal, payout))},
            {QStringLiteral("why"), payoutPaneText(proposal.why)},
            {QStringLiteral("cost"),
             payoutPaneText(
                 PayoutMatchingTexts::conversionCost(proposal, payout).value_or(std::string()))},
        });
    }
    for (const auto& entry :
         PayoutMatchingTexts::menuEntries(model_->income().invoices(), matches)) {
        menuEntries_.push_back(
            QVariantMap{{QStringLiteral("invoiceID"), QString::fromStdString(entry.invoiceID)},
                        {QStringLiteral("label"), payoutPaneText(entry.label)}});
    }
    Q_EMIT changed();
}

void PayoutDetailPresenter::openLedgerEntry() {
    if (!model_)
        return;
    // The period is chosen before the section changes, so the ledger comes up with the statement's
    // period already selected.
    if (periodID_)
        model_->setSelectedPeriodID(*periodID_);
    model_->setSection(Section::ledger);
}

void PayoutDetailPresenter::openDocument() {
    if (model_ && !documentID_.isEmpty())
        model_->openDocument(documentID_);
}

void PayoutDetailPresenter::match(const QString& invoiceID, bool bookConversion) {
    // payoutID_ can name a payout that isn't in the list; found_ keeps such an id from reaching
    // the model.
    if (model_ && found_)
        model_->income().match(payoutID_, invoiceID, bookConversion);
}

void PayoutDetailPresenter::unmatch(const QString& invoiceID) {
    if (model_ && found_)
        model_->income().unmatch(payoutID_, invoiceID);
}

void PayoutDetailPresenter::skip(const QString& invoiceID) {
    if (model_ && found_)
        model_->income().skip(payoutID_, invoiceID);
}

void PayoutDetailPresenter::openInvoice(const QString& invoiceID) {
    // Needs no found_, since it works on the invoice's id alone and not on the payout.
    if (model_)
        model_->income().openInvoice(invoiceID);
}

void PayoutDetailPresenter::recordInvoice() {
    if (model_)
        model_->income().setRecordingInvoice(true);
}

} // namespace rz
