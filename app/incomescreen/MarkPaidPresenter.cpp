/*
 * Backs the sheet that marks an invoice paid on a typed date. The model's payingInvoice() decides
 * whether there is anything to show, and shown() guards the kicker and the save that read it.
 * save() parses the date by the same rule as canSave(), and a successful save ends by clearing
 * that invoice, after which shown() is false.
 */
#include "incomescreen/MarkPaidPresenter.h"

#include "core/Localized.h"
#include "incomescreen/PayoutDetailTexts.h"
#include "incomescreen/RecordInvoiceForm.h"
#include "ledger/Edits.h"
#include "theme/LanguageStore.h"


namespace rz {

MarkPaidPresenter::MarkPaidPresenter(QObject* parent)
    : ModelPresenter({&AppModel::payingInvoiceChanged}, parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &MarkPaidPresenter::changed);
}

bool MarkPaidPresenter::shown() const {
    return model_ && model_->payingInvoice().has_value();
}

QString MarkPaidPresenter::kicker() const {
    return shown() ? QString::fromStdString(L("Invoice %@", {PayoutDetailTexts::leftToRight(model_->payingInvoice()->number)})) : QString();
}

QString MarkPaidPresenter::startDate() const {
    return model_ ? QString::fromStdString(RecordInvoiceForm::prefilledDay(model_->today()))
                  : QString();
}

bool MarkPaidPresenter::canSave(const QString& date) const {
    return Edits::parseDate(date.toStdString()).has_value();
}

bool MarkPaidPresenter::save(const QString& date) {
    const auto day = Edits::parseDate(date.toStdString());
    if (!day || !shown())
        return false;
    // The ID is copied out first, because setPayingInvoice() below discards the invoice it comes
    // from.
    const QString invoiceID = QString::fromStdString(model_->payingInvoice()->id);
    model_->markPaid(invoiceID, *day);
    model_->withdrawOverdueNotice(invoiceID);
    model_->setPayingInvoice(std::nullopt);
    return true;
}

} // namespace rz
