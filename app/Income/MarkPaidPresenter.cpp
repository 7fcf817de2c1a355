#include "Income/MarkPaidPresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/PayoutDetailTexts.h"
#include "Income/RecordInvoiceForm.h"
#include "core/Localized.h"
#include "ledger/Edits.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

namespace rz {

MarkPaidPresenter::MarkPaidPresenter(QObject* parent)
    : ModelPresenter({&IncomeFacet::payingInvoiceChanged}, parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &MarkPaidPresenter::changed);
}

bool MarkPaidPresenter::shown() const {
    return model_ && model_->income().payingInvoice().has_value();
}

QString MarkPaidPresenter::kicker() const {
    return shown()
               ? QString::fromStdString(
                     L("Invoice %@",
                       {PayoutDetailTexts::leftToRight(model_->income().payingInvoice()->number)}))
               : QString();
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
    const QString invoiceID = QString::fromStdString(model_->income().payingInvoice()->id);
    model_->income().markPaid(invoiceID, *day);
    model_->income().withdrawOverdueNotice(invoiceID);
    model_->income().setPayingInvoice(std::nullopt);
    return true;
}

} // namespace rz
