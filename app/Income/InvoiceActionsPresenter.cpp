/*
 * Keeps a copy of one listed invoice and answers from it which actions apply. A new id or a model
 * update looks the invoice up again and then emits `changed`, so the answers read after that
 * signal belong to one lookup. The actions do nothing without a model and a found invoice; they
 * pass on to the model's income, e-mail or document side and change nothing here.
 */
#include "Income/InvoiceActionsPresenter.h"

#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "model/AppModel.h"

#include <algorithm>

namespace rz {

namespace {

using InvoiceActionStatus = IssuedInvoiceRecord::Status;

} // namespace

InvoiceActionsPresenter::InvoiceActionsPresenter(QObject* parent)
    : ModelPresenter({&IncomeFacet::invoicesChanged, &AppModel::storeChanged}, parent) {}

void InvoiceActionsPresenter::setInvoiceID(const QString& id) {
    if (id == invoiceID_)
        return;
    invoiceID_ = id;
    modelUpdated();
}

void InvoiceActionsPresenter::modelUpdated() {
    // Cleared first, so an id that has left the model's list, or a missing model, leaves no
    // earlier invoice behind. What is kept is a copy, which stays valid when the model's list
    // changes.
    item_.reset();
    if (model_) {
        const std::string wanted = invoiceID_.toStdString();
        const auto& invoices = model_->income().invoices();
        const auto found = std::find_if(invoices.begin(), invoices.end(),
                                        [&](const InvoiceItem& each) { return each.id() == wanted; });
        if (found != invoices.end())
            item_ = *found;
    }
    Q_EMIT changed();
}

bool InvoiceActionsPresenter::canMarkSent() const {
    return item_ && item_->invoice.status == InvoiceActionStatus::draft;
}

bool InvoiceActionsPresenter::canMarkPaid() const {
    return item_ && item_->isOpen();
}

bool InvoiceActionsPresenter::canRemind() const {
    // Overdue is worked out at each call against the model's today, not kept with the item.
    return model_ && item_ && item_->isOverdue(model_->today());
}

bool InvoiceActionsPresenter::canMarkUnpaid() const {
    // An invoice that payouts paid in full is left out even though its status is paid.
    return item_ && item_->invoice.status == InvoiceActionStatus::paid && !item_->paidByPayouts();
}

bool InvoiceActionsPresenter::canVoid() const {
    return item_ && item_->invoice.status != InvoiceActionStatus::paid &&
           item_->invoice.status != InvoiceActionStatus::void_;
}

bool InvoiceActionsPresenter::hasDocument() const {
    return item_ && item_->document.has_value();
}

void InvoiceActionsPresenter::markSent() {
    if (model_ && item_)
        model_->income().markSent(invoiceID_);
}

void InvoiceActionsPresenter::markPaid() {
    if (model_ && item_)
        model_->income().setPayingInvoice(item_->invoice);
}

void InvoiceActionsPresenter::remind() {
    if (model_ && item_)
        model_->emails().remind(*item_);
}

void InvoiceActionsPresenter::markUnpaid() {
    if (model_ && item_)
        model_->income().markUnpaid(invoiceID_);
}

void InvoiceActionsPresenter::voidInvoice() {
    if (model_ && item_)
        model_->income().setVoidingInvoice(item_->invoice);
}

void InvoiceActionsPresenter::openDocument() {
    if (model_ && item_ && item_->document)
        model_->openDocument(QString::fromStdString(item_->document->id));
}

} // namespace rz
