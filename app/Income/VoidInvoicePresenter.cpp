/*
 * Drives the void-invoice sheet from one piece of shared state, the model's `voidingInvoice`:
 * while it is set the sheet is shown and the texts name that invoice. `save` clears it and hands
 * the id and reason to the model. `changed` follows that state and the interface language.
 */
#include "Income/VoidInvoicePresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/PayoutDetailTexts.h"
#include "Income/RecordInvoiceForm.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QTextBoundaryFinder>

namespace rz {

VoidInvoicePresenter::VoidInvoicePresenter(QObject* parent)
    : ModelPresenter({&IncomeFacet::voidingInvoiceChanged}, parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &VoidInvoicePresenter::changed);
}

bool VoidInvoicePresenter::shown() const {
    return model_ && model_->income().voidingInvoice().has_value();
}

QString VoidInvoicePresenter::kicker() const {
    // `shown` guards the dereference, covering both a missing model and no invoice being voided.
    return shown() ? QString::fromStdString(
                         L("Invoice %@",
                           {Interface::leftToRight(model_->income().voidingInvoice()->number)}))
                   : QString();
}

QString VoidInvoicePresenter::title() const {
    return shown() ? QString::fromStdString(
                         L("Void invoice %@?",
                           {Interface::leftToRight(model_->income().voidingInvoice()->number)}))
                   : QString();
}

bool VoidInvoicePresenter::canVoid(const QString& reason) const {
    const QString trimmed =
        QString::fromStdString(RecordInvoiceForm::trimmedOfBlanks(reason.toStdString()));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    // Each step ends one grapheme, so a letter with a combining accent counts once. "ab" reaches 2
    // and then -1, which is too short; counting stops at 3 however long the text is.
    while (characters.toNextBoundary() != -1 && count < 3)
        ++count;
    return count >= 3;
}

bool VoidInvoicePresenter::save(const QString& reason) {
    if (!canVoid(reason) || !shown())
        return false;
    // Copied before the state is cleared below, after which there is no invoice left to read the
    // id from.
    const QString invoiceID = QString::fromStdString(model_->income().voidingInvoice()->id);
    const QString trimmed =
        QString::fromStdString(RecordInvoiceForm::trimmedOfBlanks(reason.toStdString()));
    model_->income().setVoidingInvoice(std::nullopt);
    model_->income().voidInvoice(invoiceID, trimmed);
    return true;
}

} // namespace rz
