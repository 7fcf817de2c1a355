/*
 * Loads invoices and payouts for the model, keeps their state current and runs the user's changes
 * to them. Reading is split in two: readIncome collects from the database and returns a function
 * that later hands the lists to the model and repairs the selection. Changes pass a gate for a
 * missing store or a read-only business, go through Income, and end in a reload on success or in
 * fail on an error. For some refusals incomeActions then offers follow-up buttons that call back
 * into these same methods. Invoices are found by id or number in the loaded list, so pointers into
 * it last until the next reload.
 */
#include "core/Localized.h"
#include "income/Income.h"
#include "ledger/LedgerSettings.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "records/Record.h"

#include <QUuid>
#include <map>
#include <utility>

namespace rz {

namespace {

// Totals of the matches in one group. The zeros also stand for an invoice or payout that has no
// match, since such an id never appears in the map.
struct MatchSums {
    std::int64_t amount = 0;
    std::int64_t count = 0;
};

// The query has to return an id, a sum and a count in that order, one row for each id; a repeated
// id would overwrite the earlier row. A sum that is null counts as zero.
std::map<std::string, MatchSums> matchSums(Connection& db, std::string_view sql) {
    std::map<std::string, MatchSums> sums;
    for (const auto& row : db.fetchAll(sql)) {
        sums[row.get<std::string>(0)] = {row.get<std::optional<std::int64_t>>(1).value_or(0),
                                         row.get<std::int64_t>(2)};
    }
    return sums;
}

QString incomeActionID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The first item with that invoice id, in the order the list has them.
const InvoiceItem* listedInvoice(const std::vector<InvoiceItem>& invoices, const std::string& id) {
    for (const auto& item : invoices) {
        if (item.invoice.id == id)
            return &item;
    }
    return nullptr;
}

} // namespace

void StoreRoutines::refreshIncome(AppModel& model) {
    model.refreshIncome();
}

// Changes nothing in the model until the returned function is called. That function moves the
// lists out of itself, so it is meant to run once, and it needs the model to be alive at that
// time.
std::function<void()> AppModel::readIncome(const EntityRecord& entity, Connection& db) {
    std::map<std::string, ContactRecord> contacts;
    for (auto& contact : Record::fetchAll<ContactRecord>(db, {"entity_id = ?", {entity.id}})) {
        // The id is copied first because the contact that holds it is moved in the same call.
        auto id = contact.id;
        contacts.emplace(std::move(id), std::move(contact));
    }
    // An invoice is credited in its own currency amount where the match has one. A match with
    // amount_minor 9000 and invoice_amount_minor 10000 adds 10000 to the invoice's paid sum, but
    // 9000 to the payout's matched sum further down. Without an invoice amount both sides use
    // 9000.
    const auto paid = matchSums(db, "SELECT issued_invoice_id AS id, sum(coalesce("
                                    "invoice_amount_minor, amount_minor)) AS paid, count(*) AS n\n"
                                    "FROM payout_match GROUP BY issued_invoice_id");
    InvoiceItems invoices;
    for (auto& invoice : Record::fetchAll<IssuedInvoiceRecord>(
             db, {"entity_id = ?", {entity.id}, "issue_date DESC, number DESC"})) {
        InvoiceItem item;
        const ContactRecord* contact = nullptr;
        // A contact id that isn't among this entity's contacts is treated like no client at all,
        // and the placeholder name is shown.
        if (invoice.clientContactId) {
            const auto found = contacts.find(*invoice.clientContactId);
            contact = found == contacts.end() ? nullptr : &found->second;
        }
        if (contact) {
            item.client = contact->name;
            item.clientEmail = contact->email;
            item.clientLanguage = contact->language;
            item.clientTemplateID = contact->emailTemplateId;
        } else {
            item.client =
                L("No client yet", {}, "Client shown for an issued invoice that names none.");
        }
        if (invoice.documentId)
            item.document = Record::fetchOne<DocumentRecord>(db, {*invoice.documentId});
        if (const auto found = paid.find(invoice.id); found != paid.end()) {
            item.paidMinor = found->second.amount;
            item.matchCount = found->second.count;
        }
        // The move comes last, since the lookups above still read the invoice's id, client and
        // document.
        item.invoice = std::move(invoice);
        invoices.push_back(std::move(item));
    }
    // Here the payout's own amount is summed, without the invoice amount, because the result is
    // compared with the payout and not with an invoice.
    const auto matched = matchSums(db, "SELECT payout_id AS id, sum(amount_minor) AS m, count(*) "
                                       "AS n FROM payout_match GROUP BY payout_id");
    PayoutItems payouts;
    for (auto& payout :
         Record::fetchAll<PayoutRecord>(db, {"entity_id = ?", {entity.id}, "period_to DESC"})) {
        PayoutItem item;
        if (payout.documentId)
            item.document = Record::fetchOne<DocumentRecord>(db, {*payout.documentId});
        if (const auto found = matched.find(payout.id); found != matched.end()) {
            item.matchedMinor = found->second.amount;
            item.matchCount = found->second.count;
        }
        // A payout has no vendor of its own here: the name comes from its document, and stays
        // unset when the document or its vendor is absent.
        if (item.document && item.document->vendorId) {
            if (const auto vendor = Record::fetchOne<VendorRecord>(db, {*item.document->vendorId}))
                item.vendor = vendor->name;
        }
        item.payout = std::move(payout);
        payouts.push_back(std::move(item));
    }
    const std::int64_t inReview =
        db.fetchValue<std::int64_t>("SELECT count(*) FROM document WHERE entity_id = ? AND kind = "
                                    "'payout' AND status = 'needs_review'",
                                    {entity.id})
            .value_or(0);
    return
        [this, invoices = std::move(invoices), payouts = std::move(payouts), inReview]() mutable {
            assignIncome(std::move(invoices), std::move(payouts), inReview);
        };
}

// The lists are set before the selection is repaired, because the checks below look into the new
// lists. A selection that is still valid is left alone, so a reload doesn't move the user
// elsewhere.
void AppModel::assignIncome(InvoiceItems invoices, PayoutItems payouts, std::int64_t inReview) {
    setInvoices(std::move(invoices));
    setPayouts(std::move(payouts));
    setPayoutsInReview(inReview);
    const std::string selected = selectedInvoiceID_.toStdString();
    // The selected invoice is looked for in the full list, so it survives even when the filter
    // hides it. Its replacement is taken from the visible ones, and the selection becomes empty if
    // the filter shows none.
    if (selectedInvoiceID_.isEmpty() || !listedInvoice(invoices_, selected)) {
        const auto shown = visibleInvoices();
        setSelectedInvoiceID(shown.empty() ? QString()
                                           : QString::fromStdString(shown.front().invoice.id));
    }
    // Leaving here also protects the front() call below, which needs at least one payout.
    if (payouts_.empty()) {
        setSelectedPayoutID({});
        return;
    }
    const std::string payout = selectedPayoutID_.toStdString();
    const bool listed = std::any_of(payouts_.begin(), payouts_.end(), [&](const PayoutItem& item) {
        return item.payout.id == payout;
    });
    if (selectedPayoutID_.isEmpty() || !listed)
        setSelectedPayoutID(QString::fromStdString(payouts_.front().payout.id));
}

AppModel::InvoiceItems AppModel::visibleInvoices() const {
    return rz::visibleInvoices(invoices_, invoiceFilter_);
}

// Records approved payout statements that have no payout yet, then marks overdue invoices and
// tells the user about new ones. It doesn't reload the model, so a caller that wants to show the
// result has to do that afterwards.
void AppModel::refreshIncome() {
    // A received bundle's copy is read-only: income bookkeeping writes. So
    // it waits while the store is moved; opening the moved copy refreshes.
    if (!store_ || bundleCopy_ || movesRunning > 0)
        return;
    Income income(*store_);
    std::vector<std::string> statements;
    try {
        // The ids are gathered first and recorded after the read has ended, so no write happens
        // inside the read.
        statements = store_->writer().read([](Connection& db) {
            std::vector<std::string> ids;
            // The inner IS NOT NULL is needed: in SQL a single null in a NOT IN list keeps the
            // condition from ever being true, and no statement would be found.
            for (const auto& row :
                 db.fetchAll("SELECT id FROM document WHERE kind = 'payout' AND status = "
                             "'approved'\nAND id NOT IN (SELECT document_id FROM payout WHERE "
                             "document_id IS NOT NULL)")) {
                ids.push_back(row.get<std::string>(0));
            }
            return ids;
        });
    } catch (const std::exception&) {
        statements.clear();
    }
    // Each statement has its own try block, so one that fails doesn't keep the others from being
    // recorded.
    for (const auto& id : statements) {
        try {
            (void)income.recordPayout(id, services_.clock->now());
        } catch (const std::exception&) {
            // Found again by the next refresh.
        }
    }
    std::vector<IssuedInvoiceRecord> overdue;
    try {
        overdue = income.refreshOverdue(today(), services_.clock->now());
    } catch (const std::exception&) {
        overdue.clear();
    }
    // One invoice is named with its due day, several are just counted, and none stays silent.
    if (overdue.size() == 1) {
        const auto& invoice = overdue.front();
        const std::string since =
            invoice.dueDate
                ? Format::longDate(*invoice.dueDate)
                : L("today", {}, "Stands for the due day of an overdue invoice that has none.");
        setToast(QString::fromStdString(
            L("Invoice %@ is overdue since %@", {invoice.number, since},
              "Toast when one invoice became overdue; the invoice's number, then its due day.")));
    } else if (overdue.size() > 1) {
        setToast(QString::fromStdString(L("%lld invoices became overdue",
                                          {static_cast<long long>(overdue.size())},
                                          "Toast when several invoices became overdue at once.")));
    }
}

// The common path of the changes to one invoice. It returns true after the body has run and the
// model is reloaded; false means that the gate refused without a message or that the error has
// been reported. The body receives one instant to use for its whole change.
bool AppModel::income(const QString& invoiceID, const std::function<void(Income&, Instant)>& body) {
    if (!store_ || !writable())
        return false;
    Income ledger(*store_);
    try {
        body(ledger, services_.clock->now());
    } catch (const std::exception& error) {
        // The report is given the invoice's document, if it has one, so that fail can offer
        // actions on it. The call sits inside the catch block, which lets fail keep the exception
        // and word it again later.
        std::optional<QString> document;
        if (const auto* item = listedInvoice(invoices_, invoiceID.toStdString());
            item && item->invoice.documentId) {
            document = QString::fromStdString(*item->invoice.documentId);
        }
        fail(error, document);
        return false;
    }
    reload();
    return true;
}

void AppModel::markSent(const QString& invoiceID) {
    const LocalDate day = today();
    income(invoiceID, [&](Income& ledger, Instant now) {
        ledger.markSent(invoiceID.toStdString(), day, now);
    });
}

void AppModel::markPaid(const QString& invoiceID, LocalDate on) {
    income(invoiceID,
           [&](Income& ledger, Instant now) { ledger.markPaid(invoiceID.toStdString(), on, now); });
}

void AppModel::markUnpaid(const QString& invoiceID) {
    income(invoiceID,
           [&](Income& ledger, Instant now) { ledger.markUnpaid(invoiceID.toStdString(), now); });
}

void AppModel::voidInvoice(const QString& invoiceID, const QString& reason) {
    income(invoiceID, [&](Income& ledger, Instant now) {
        ledger.voidInvoice(invoiceID.toStdString(), reason.toStdString(), now);
    });
}

void AppModel::unmatch(const QString& payoutID, const QString& invoiceID) {
    // The gate comes first: a read-only copy or an archived business gets
    // no overdue refresh either, since that writes too.
    if (!store_ || !writable())
        return;
    // The result is ignored on purpose of the steps below: the overdue refresh and the reload run
    // after a failed unmatch as well.
    income(invoiceID, [&](Income& ledger, Instant now) {
        ledger.unmatch(payoutID.toStdString(), invoiceID.toStdString(), now);
    });
    // The reload or the failure report has run in between, so the store is tested again before it
    // is dereferenced.
    if (!store_)
        return;
    // An invoice that has lost its payout may be unpaid past its due day, so overdue marks are
    // worked out again at once. The reload that follows brings them into the lists.
    try {
        (void)Income(*store_).refreshOverdue(today(), services_.clock->now());
    } catch (const std::exception&) {
        // The next refresh marks it.
    }
    reload();
}

void AppModel::markIssued(const QString& documentID) {
    if (!store_ || !writable())
        return;
    IssuedInvoiceRecord invoice;
    try {
        // The returned record supplies the number for the toast, so the message doesn't depend on
        // the reloaded list containing the invoice.
        invoice =
            Income(*store_).markIssued(documentID.toStdString(), today(), services_.clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
    setToast(QString::fromStdString(L(
        "Recorded as invoice %@ you issued. It's income now.", {invoice.number},
        "Toast after a document was marked as an invoice the business issued; %@ is its number.")));
}

void AppModel::markReceived(const QString& documentID) {
    if (!store_ || !writable())
        return;
    try {
        Income(*store_).markReceived(documentID.toStdString(), services_.clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
    setToast(QString::fromStdString(
        L("Marked as received: it's an expense again.", {},
          "Toast after an issued invoice was turned back into one the business received.")));
}

void AppModel::replacePDF(const QString& invoiceID, const QString& documentID) {
    // Replacing retires a document and rewrites files: it passes the gate
    // like every other change.
    if (!store_ || !writable())
        return;
    try {
        // A failure is reported for the document that was to become the PDF, not for the one the
        // invoice holds now.
        Income(*store_).replacePDF(invoiceID.toStdString(), documentID.toStdString(),
                                   services_.clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
    // The lookup has to follow the reload, which replaces the list. If the invoice is no longer
    // listed, the view and the toast are skipped although the replacement has been made.
    const auto* item = listedInvoice(invoices_, invoiceID.toStdString());
    if (!item)
        return;
    // The number is copied because the item points into the model's list, which openInvoice might
    // cause to change before the toast is built.
    const std::string number = item->invoice.number;
    openInvoice(invoiceID);
    setToast(
        QString::fromStdString(L("Invoice %@ has the new PDF.", {number},
                                 "Toast after an invoice's PDF was replaced; %@ is its number.")));
}

// The filter is widened first, so the invoice is visible in the list when it becomes selected.
void AppModel::openInvoice(const QString& invoiceID) {
    setInvoiceFilter(InvoiceFilter::all);
    setSelectedInvoiceID(invoiceID);
    setSection(Section::invoices);
}

// Shows a document where it belongs: in review while it still needs that, otherwise in the
// library. The search is cleared after the document has been found, so an unknown id or a failed
// read leaves the view as it was.
void AppModel::openDocument(const QString& documentID) {
    if (!store_)
        return;
    std::optional<DocumentRecord> document;
    try {
        document = store_->writer().read([&](Connection& db) {
            return Record::fetchOne<DocumentRecord>(db, {documentID.toStdString()});
        });
    } catch (const std::exception&) {
        return;
    }
    if (!document)
        return;
    setSearch(QString());
    if (document->status == DocumentRecord::Status::needsReview) {
        setSection(Section::review);
        setReviewFilter(ReviewFilter::all);
        setSelectedReviewID(documentID);
        return;
    }
    showLibrary(std::nullopt);
    setSelectedLibraryID(documentID);
}

// Compares the number exactly and takes the first match in list order. The item is returned as a
// copy, so it stays valid after a reload.
std::optional<InvoiceItem> AppModel::invoiceNumbered(const std::optional<QString>& number) const {
    if (!number)
        return std::nullopt;
    const std::string wanted = number->toStdString();
    for (const auto& item : invoices_) {
        if (item.invoice.number == wanted)
            return item;
    }
    return std::nullopt;
}

// A failed read gives an empty list, the same as an invoice without payments.
std::vector<Income::Payment> AppModel::payments(const QString& invoiceID) {
    if (!store_)
        return {};
    try {
        return Income(*store_).payments(invoiceID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<Income::Outstanding> AppModel::outstanding(const QString& periodID) {
    if (!store_)
        return std::nullopt;
    try {
        return Income(*store_).outstanding(periodID.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The issue date is the answer whenever the setting can't be read: no store, no entity or a failed
// read.
LedgerSettings::IncomeBasis AppModel::incomeBasis() const {
    if (!store_ || !entity_)
        return LedgerSettings::IncomeBasis::issueDate;
    try {
        return store_->writer().read(
            [&](Connection& db) { return LedgerSettings::load(entity_->id, db).incomeBasis; });
    } catch (const std::exception&) {
        return LedgerSettings::IncomeBasis::issueDate;
    }
}

void AppModel::setIncomeBasis(LedgerSettings::IncomeBasis basis) {
    // Changing the basis rebooks the business's income: a read-only copy or
    // an archived business keeps its own.
    if (!store_ || !entity_ || !writable())
        return;
    try {
        LedgerSettings::setIncomeBasis(basis, entity_->id, *store_, services_.clock->now());
    } catch (const std::exception& error) {
        // No document is passed, so the report can't offer to reopen a period or to edit values.
        fail(error);
        return;
    }
    reload();
}

// Offers buttons for four kinds of refusal, and none for other errors. It relies on the failure's
// first text being the invoice's number and on that invoice being in the loaded list; if either
// doesn't hold, the report simply appears without these actions.
std::vector<Blocked::Action> AppModel::incomeActions(const std::exception& failure,
                                                     const std::optional<QString>& documentID) {
    const auto* refusal = dynamic_cast<const Income::Failure*>(&failure);
    if (!refusal || refusal->texts().empty())
        return {};
    using Case = Income::Failure::Case;
    const Case reason = refusal->errorCase();
    if (reason != Case::numberTaken && reason != Case::numberRecorded && reason != Case::matched &&
        reason != Case::paid) {
        return {};
    }
    const auto item = invoiceNumbered(QString::fromStdString(refusal->texts().front()));
    if (!item)
        return {};
    const std::string& number = item->invoice.number;
    // The actions run long after this method has returned, so they capture the id by value. The
    // title helper below captures by reference and is used just within this call.
    const QString invoiceID = QString::fromStdString(item->invoice.id);
    const auto openTitle = [&] {
        return QString::fromStdString(
            L("Open invoice %@", {number},
              "Action of an income failure; %@ is the invoice's number."));
    };
    std::vector<Blocked::Action> actions;
    switch (reason) {
    case Case::numberTaken:
        // Replacing makes sense for a different document. If invoice 17 holds document A, a
        // refusal about document B offers both buttons, while one about A itself offers just to
        // open the invoice.
        if (documentID &&
            (!item->invoice.documentId || *item->invoice.documentId != documentID->toStdString())) {
            actions.push_back(
                {incomeActionID(),
                 QString::fromStdString(L("Replace the PDF of invoice %@", {number},
                                          "Action when a document's number is already an issued "
                                          "invoice; %@ is that invoice's number.")),
                 [this, invoiceID, document = *documentID] { replacePDF(invoiceID, document); }});
        }
        actions.push_back(
            {incomeActionID(), openTitle(), [this, invoiceID] { openInvoice(invoiceID); }});
        break;
    case Case::numberRecorded:
        // Recording is switched off before the invoice is opened, so the user lands on the
        // existing invoice and not in the entry of a new one.
        actions.push_back({incomeActionID(), openTitle(), [this, invoiceID] {
                               setRecordingInvoice(false);
                               openInvoice(invoiceID);
                           }});
        break;
    case Case::matched: {
        // One button is made for each payment, plus one to open the first payout: an invoice paid
        // by two payouts gets three. Without payments there are none, and the guard below keeps
        // front() off an empty list.
        const auto paidBy = payments(invoiceID);
        for (const auto& payment : paidBy) {
            actions.push_back(
                {incomeActionID(),
                 QString::fromStdString(L("Unmatch from the %@ payout",
                                          {Format::shortDate(payment.payout.periodTo)},
                                          "Action of a failure about an invoice a payout pays; %@ "
                                          "is the payout's last day.")),
                 [this, payout = QString::fromStdString(payment.payout.id), invoiceID] {
                     unmatch(payout, invoiceID);
                 }});
        }
        if (!paidBy.empty()) {
            actions.push_back({incomeActionID(),
                               QString::fromStdString(L("Open the payout", {},
                                                        "Action of a failure about an invoice a "
                                                        "payout pays: shows that payout.")),
                               [this, payout = QString::fromStdString(paidBy.front().payout.id)] {
                                   setSelectedPayoutID(payout);
                                   setSection(Section::payouts);
                               }});
        }
        break;
    }
    case Case::paid:
        // An invoice paid through payouts gets no button here, as its payment rests on matches and
        // those are undone with unmatch instead.
        if (!item->paidByPayouts()) {
            actions.push_back({incomeActionID(),
                               QString::fromStdString(L("Mark it unpaid", {},
                                                        "Action when a paid invoice cannot be "
                                                        "voided: takes its payment back.")),
                               [this, invoiceID] { markUnpaid(invoiceID); }});
        }
        break;
    default:
        break;
    }
    return actions;
}

} // namespace rz
