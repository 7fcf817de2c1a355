/*
 * Feeds the mark-paid sheet from the model's paying invoice and turns a typed day and amount into
 * a recorded payment. Each model update caches what is left to pay in left_; the getters combine
 * that number with the invoice, which they read from the model on every call. asksAmount() is the
 * gate: the left-to-pay line, the starting amount and the parsing of typed text all yield nothing
 * while it is false. save() repeats the checks of canSave(), hands the payment to the model and
 * then clears the paying invoice, which makes shown() false.
 */
#include "Income/MarkPaidPresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/IncomeTexts.h"
#include "Income/PayoutDetailTexts.h"
#include "Income/RecordInvoiceForm.h"
#include "core/Localized.h"
#include "core/MoneyFormat.h"
#include "ledger/Edits.h"
#include "model/AppModel.h"
#include "model/TypedNumbers.h"
#include "theme/LanguageStore.h"

namespace rz {

MarkPaidPresenter::MarkPaidPresenter(QObject* parent)
    : ModelPresenter({&IncomeFacet::payingInvoiceChanged, &AppModel::revisionChanged}, parent) {
    // left_ is a number and doesn't depend on the language, so a language change goes straight to
    // changed() without asking the model again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &MarkPaidPresenter::changed);
}

// left_ is set before changed() goes out, because whoever listens reads asksAmount() and
// startAmount() in answer to it. Without a paying invoice it is reset, so no amount of an earlier
// invoice lingers.
void MarkPaidPresenter::modelUpdated() {
    left_ = shown() ? model_->income().leftToPay(
                          QString::fromStdString(model_->income().payingInvoice()->id))
                    : std::nullopt;
    Q_EMIT changed();
}

bool MarkPaidPresenter::shown() const {
    return model_ && model_->income().payingInvoice().has_value();
}

QString MarkPaidPresenter::kicker() const {
    return shown() ? QString::fromStdString(
                         L("Invoice %@",
                           {Interface::leftToRight(model_->income().payingInvoice()->number)}))
                   : QString();
}

QString MarkPaidPresenter::startDate() const {
    return model_ ? QString::fromStdString(RecordInvoiceForm::prefilledDay(model_->today()))
                  : QString();
}

bool MarkPaidPresenter::asksAmount() const {
    // With 0 left, or without a currency, no amount is asked, and canSave() then needs only a
    // readable day.
    return shown() && model_->income().payingInvoice()->currency && left_ && *left_ > 0;
}

QString MarkPaidPresenter::leftLine() const {
    if (!asksAmount() || !model_->income().payingInvoice()->total())
        return {};
    // asksAmount() returned true above, so left_ and the currency both hold a value and can be
    // dereferenced.
    const IssuedInvoiceRecord& invoice = *model_->income().payingInvoice();
    return QString::fromStdString(L(
        "Left to pay: %@ of %@",
        {Interface::isolated(IncomeTexts::original(Money{*left_, *invoice.currency}).toStdString()),
         Interface::isolated(IncomeTexts::original(invoice.total()).toStdString())},
        "Mark-paid sheet: what payouts and earlier payments leave, then the invoice's total"));
}

QString MarkPaidPresenter::startAmount() const {
    if (!asksAmount())
        return {};
    const Money left{*left_, *model_->income().payingInvoice()->currency};
    return QString::fromStdString(
        Interface::digits(MoneyFormat::digits(left, "", interfaceDecimalMark())));
}

QString MarkPaidPresenter::currencyCode() const {
    return shown() && model_->income().payingInvoice()->currency
               ? QString::fromStdString(model_->income().payingInvoice()->currency->code())
               : QString();
}

std::optional<std::int64_t> MarkPaidPresenter::typedAmount(const QString& amount) const {
    if (!asksAmount())
        return std::nullopt;
    // parseAmount reports unreadable text by throwing; the exception ends here as an absent value,
    // which canSave() answers with false.
    try {
        return Edits::parseAmount(asciiDigits(amount.toStdString()),
                                  *model_->income().payingInvoice()->currency)
            .minor;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool MarkPaidPresenter::canSave(const QString& date, const QString& amount) const {
    if (!Edits::parseDate(date.toStdString()))
        return false;
    if (!asksAmount())
        return true;
    const auto typed = typedAmount(amount);
    // Amounts are in minor units: with 300000 left, 1 to 300000 can be saved, while 0 and 300001
    // can't.
    return typed && *typed > 0 && *typed <= *left_;
}

bool MarkPaidPresenter::save(const QString& date, const QString& amount) {
    const auto day = Edits::parseDate(date.toStdString());
    // shown() is tested as well because canSave() accepts a readable day when no invoice is being
    // paid: asksAmount() is false then, and no amount is checked.
    if (!day || !shown() || !canSave(date, amount))
        return false;
    const QString invoiceID = QString::fromStdString(model_->income().payingInvoice()->id);
    // What is left pays the invoice; less is a payment in part.
    const auto typed = typedAmount(amount);
    // An absent amount stands for paying all that is left. With 300000 left, typing 300000 passes
    // none, while typing 120000 passes 120000.
    model_->income().markPaid(invoiceID, *day, typed && *typed != *left_ ? typed : std::nullopt);
    model_->income().withdrawOverdueNotice(invoiceID);
    // Cleared last, since the two calls before it still concern this invoice.
    model_->income().setPayingInvoice(std::nullopt);
    return true;
}

} // namespace rz
