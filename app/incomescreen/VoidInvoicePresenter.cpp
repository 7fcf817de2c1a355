/*
 * Backs the sheet that voids an invoice for a stated reason. The model's voidingInvoice() supplies
 * the number and the ID, and the texts are empty while it holds none. save() applies canVoid()
 * itself, then clears the pending invoice and only after that passes the ID and the trimmed reason
 * to the model.
 */
#include "incomescreen/VoidInvoicePresenter.h"

#include "core/Localized.h"
#include "incomescreen/PayoutDetailTexts.h"
#include "incomescreen/PayoutDetailTexts.h"
#include "incomescreen/RecordInvoiceForm.h"
#include "theme/LanguageStore.h"

#include <QTextBoundaryFinder>

namespace rz {

VoidInvoicePresenter::VoidInvoicePresenter(QObject* parent)
    : ModelPresenter({&AppModel::voidingInvoiceChanged}, parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &VoidInvoicePresenter::changed);
}

bool VoidInvoicePresenter::shown() const {
    return model_ && model_->voidingInvoice().has_value();
}

QString VoidInvoicePresenter::kicker() const {
    return shown() ? QString::fromStdString(L("Invoice %@", {PayoutDetailTexts::leftToRight(model_->voidingInvoice()->number)})) : QString();
}

QString VoidInvoicePresenter::title() const {
    return shown() ? QString::fromStdString(
                         L("Void invoice %@?", {PayoutDetailTexts::leftToRight(model_->voidingInvoice()->number)}))
                   : QString();
}

bool VoidInvoicePresenter::canVoid(const QString& reason) const {
    const QString trimmed =
        QString::fromStdString(RecordInvoiceForm::trimmedOfBlanks(reason.toStdString()));
    // Counts characters as a reader sees them, so a letter and its combining accent count once.
    // Counting stops at three: "ok" gives 2 and is refused, "paid twice" stops at 3 and passes.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    while (characters.toNextBoundary() != -1 && count < 3)
        ++count;
    return count >= 3;
}

bool VoidInvoicePresenter::save(const QString& reason) {
    if (!canVoid(reason) || !shown())
        return false;
    // Copied before setVoidingInvoice() empties the optional it is read from.
    const QString invoiceID = QString::fromStdString(model_->voidingInvoice()->id);
    const QString trimmed =
        QString::fromStdString(RecordInvoiceForm::trimmedOfBlanks(reason.toStdString()));
    model_->setVoidingInvoice(std::nullopt);
    model_->voidInvoice(invoiceID, trimmed);
    return true;
}

} // namespace rz
