/*
 * Keeps the lists of issued invoices and payouts and carries out the user's income changes.
 * Reading takes two steps: readIncome() queries the database and returns a function, which later
 * hands the result to assignIncome(). Changes check for an open, writable store, call a
 * short-lived Income, and end in model().reload() or, on an error, model().fail(). The refresh
 * pair records payouts for approved statements and then marks overdue invoices, either at once or
 * off the main thread. incomeActions() turns certain failures into follow-up actions that call
 * back into these same methods.
 */
#include "Income/IncomeFacet.h"

#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "income/Income.h"
#include "ledger/LedgerSettings.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/OffMainThread.h"
#include "records/Record.h"

#include <QUuid>
#include <map>
#include <utility>

namespace rz {

namespace {

// Total in minor units and number of rows for one invoice or payout.
struct MatchSums {
    std::int64_t amount = 0;
    std::int64_t count = 0;
};

// The query has to return id, sum and count in that order, since columns are read by position. An
// id without rows is missing from the map, so callers use find() and leave their defaults in
// place.
std::map<std::string, MatchSums> matchSums(Connection& db, std::string_view sql) {
    std::map<std::string, MatchSums> sums;
    for (const auto& row : db.fetchAll(sql)) {
        // SQL's sum() is null when every amount in the group is null; that is taken as 0.
        sums[row.get<std::string>(0)] = {row.get<std::optional<std::int64_t>>(1).value_or(0),
                                         row.get<std::int64_t>(2)};
    }
    return sums;
}

// A fresh random id per action, so two actions with the same title can still be told apart.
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

// The reason typed when the invoice was voided, from the history line that
// voiding wrote; none when that line is not there.
std::optional<std::string> voidReason(const IssuedInvoiceRecord& invoice, Connection& db) {
    // For number "A-7" the opening is "Invoice A-7 voided: ", and the history line "Invoice A-7
    // voided: wrong client" yields "wrong client". This wording has to match the line written when
    // voiding, otherwise no reason is found. The query compares with substr rather than LIKE, so a
    // % or _ in the number is not a wildcard. Of several lines the latest wins, with rowid
    // deciding between equal times.
    const std::string opening = "Invoice " + invoice.number + " voided: ";
    const auto summary = db.fetchValue<std::string>(
        "SELECT summary FROM event WHERE entity_id = ? AND kind = 'voided' AND "
        "substr(summary, 1, length(?)) = ? ORDER BY at DESC, rowid DESC LIMIT 1",
        {invoice.entityId, opening, opening});
    // A line that ends right after the opening has no reason in it and counts as none, not as an
    // empty reason.
    if (!summary || summary->size() <= opening.size())
        return std::nullopt;
    return summary->substr(opening.size());
}

} // namespace

// The follow-ups are handed out as a callable that holds `this`, so it may only be called while
// the facet exists.
IncomeFacet::IncomeFacet(AppModel& model) : ModelFacet(model) {
    incomeFollowUps = [this](const std::exception& failure,
                             const std::optional<QString>& documentID) {
        return incomeActions(failure, documentID);
    };
}

IncomeFacet& IncomeFacet::of(const AppModel& model) {
    return model.income();
}

void StoreRoutines::refreshIncome(AppModel& model) {
    model.income().refreshIncome();
}

void StoreRoutines::refreshIncomeInBackground(AppModel& model, std::function<void()> then) {
    model.income().refreshIncomeInBackground(std::move(then));
}

// All queries happen here, and the returned function touches neither the connection nor the
// entity. That lets the read and the update of the facet happen at different times. The function
// moves its lists out when it runs, so it is good for one call.
std::function<void(IncomeFacet&)> IncomeFacet::readIncome(const EntityRecord& entity,
                                                          Connection& db) {
    std::map<std::string, ContactRecord> contacts;
    for (auto& contact : Record::fetchAll<ContactRecord>(db, {"entity_id = ?", {entity.id}})) {
        // The key needs its own copy of the id, because moving the contact into the map takes the
        // contact's id along.
        auto id = contact.id;
        contacts.emplace(std::move(id), std::move(contact));
    }
    // A match counts towards an invoice with invoice_amount_minor where that is set, else with
    // amount_minor. The sum per payout further down uses amount_minor alone. A match with
    // amount_minor 9000 and invoice_amount_minor 10000 therefore adds 10000 to the invoice's
    // paidMinor but 9000 to the payout's matchedMinor. The sums are not limited to this business;
    // the lookups by id pick out its own.
    const auto paid = matchSums(db, "SELECT issued_invoice_id AS id, sum(coalesce("
                                    "invoice_amount_minor, amount_minor)) AS paid, count(*) AS n\n"
                                    "FROM payout_match GROUP BY issued_invoice_id");
    // Payments entered by hand are summed apart from payout matches and end up in a separate
    // field, so paidMinor does not include them.
    const auto byHand = matchSums(db, "SELECT issued_invoice_id AS id, sum(amount_minor) AS paid, "
                                      "count(*) AS n FROM hand_payment GROUP BY issued_invoice_id");
    InvoiceItems invoices;
    for (auto& invoice : Record::fetchAll<IssuedInvoiceRecord>(
             db, {"entity_id = ?", {entity.id}, "issue_date DESC, number DESC"})) {
        InvoiceItem item;
        const ContactRecord* contact = nullptr;
        if (invoice.clientContactId) {
            const auto found = contacts.find(*invoice.clientContactId);
            // The pointer stays valid through the loop since the map is no longer changed. An id
            // that is not among this business's contacts is treated like no client.
            contact = found == contacts.end() ? nullptr : &found->second;
        }
        if (contact) {
            item.client = contact->name;
            item.clientEmail = contact->email;
            item.clientLanguage = contact->language;
            item.clientTemplateID = contact->emailTemplateId;
        } else {
            // The text is localized while reading, so the item holds finished words rather than a
            // marker for a missing client. Email, language and template keep their defaults.
            item.client =
                L("No client yet", {}, "Client shown for an issued invoice that names none.");
        }
        if (invoice.documentId)
            item.document = Record::fetchOne<DocumentRecord>(db, {*invoice.documentId});
        if (const auto found = paid.find(invoice.id); found != paid.end()) {
            item.paidMinor = found->second.amount;
            item.matchCount = found->second.count;
        }
        // Looked up for voided invoices only, which spares the others a history query each.
        if (invoice.status == IssuedInvoiceRecord::Status::void_)
            item.voidReason = voidReason(invoice, db);
        if (const auto found = byHand.find(invoice.id); found != byHand.end()) {
            item.handPaidMinor = found->second.amount;
        }
        // Moved last, because the lookups above still read the invoice's id, status and document.
        item.invoice = std::move(invoice);
        invoices.push_back(std::move(item));
    }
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
        // A payout's vendor is known only through its statement document. Without a document, or
        // with a document that names no vendor, the vendor stays at its default.
        if (item.document && item.document->vendorId) {
            if (const auto vendor = Record::fetchOne<VendorRecord>(db, {*item.document->vendorId}))
                item.vendor = vendor->name;
        }
        item.payout = std::move(payout);
        payouts.push_back(std::move(item));
    }
    // Counts payout statements still waiting for review. They are counted from the documents,
    // since refreshedIncome() makes payouts of approved statements only.
    const std::int64_t inReview =
        db.fetchValue<std::int64_t>("SELECT count(*) FROM document WHERE entity_id = ? AND kind = "
                                    "'payout' AND status = 'needs_review'",
                                    {entity.id})
            .value_or(0);
    // `mutable` is what allows the captured lists to be moved on instead of copied.
    return [invoices = std::move(invoices), payouts = std::move(payouts),
            inReview](IncomeFacet& facet) mutable {
        facet.assignIncome(std::move(invoices), std::move(payouts), inReview);
    };
}

// The lists are set before the selections, because visibleInvoices() and the checks below must see
// the new contents.
void IncomeFacet::assignIncome(InvoiceItems invoices, PayoutItems payouts, std::int64_t inReview) {
    setInvoices(std::move(invoices));
    setPayouts(std::move(payouts));
    setPayoutsInReview(inReview);
    const std::string selected = selectedInvoiceID_.toStdString();
    // The check goes through the whole list, not the filtered one, so a selected invoice that the
    // filter hides stays selected. Only when nothing is selected or the id is gone does the first
    // shown invoice take over, or no invoice if the filter shows none.
    if (selectedInvoiceID_.isEmpty() || !listedInvoice(invoices_, selected)) {
        const auto shown = visibleInvoices();
        setSelectedInvoiceID(shown.empty() ? QString()
                                           : QString::fromStdString(shown.front().invoice.id));
    }
    if (payouts_.empty()) {
        setSelectedPayoutID({});
        return;
    }
    const std::string payout = selectedPayoutID_.toStdString();
    const bool listed = std::any_of(payouts_.begin(), payouts_.end(), [&](const PayoutItem& item) {
        return item.payout.id == payout;
    });
    // Payouts have no filter here, so the fallback is the first of the list: the one with the
    // latest period_to, as readIncome() sorts them.
    if (selectedPayoutID_.isEmpty() || !listed)
        setSelectedPayoutID(QString::fromStdString(payouts_.front().payout.id));
}

IncomeFacet::InvoiceItems IncomeFacet::visibleInvoices() const {
    return rz::visibleInvoices(invoices_, invoiceFilter_, model().today());
}

// Both refreshes ask this before they start; neither reports anything when the answer is no.
bool IncomeFacet::mayRefreshIncome() {
    // A received bundle's copy is read-only: income bookkeeping writes. So
    // it waits while the store is moved; opening the moved copy refreshes.
    return model().store() && !model().bundleCopy() && model().storeCare().movesRunning == 0;
}

void IncomeFacet::refreshIncome() {
    if (!mayRefreshIncome())
        return;
    tellOverdue(
        refreshedIncome(*model().store(), model().today(), model().services().clock->now()));
}

// `then` runs on both paths: at once when no refresh may be made, otherwise after the result is
// back. A caller can therefore chain its next step without checking whether a refresh took place.
void IncomeFacet::refreshIncomeInBackground(std::function<void()> then) {
    if (!mayRefreshIncome()) {
        then();
        return;
    }
    // The shared pointer keeps this store alive while the other thread works on it. Day and time
    // are taken here, so the background work does not have to ask the model.
    const std::shared_ptr<Store> store = model().store();
    const LocalDate today = model().today();
    const Instant now = model().services().clock->now();
    readOffMainThread(
        this, [store, today, now] { return refreshedIncome(*store, today, now); },
        [this, store, then = std::move(then)](std::vector<IssuedInvoiceRecord> overdue) {
            // If another store was opened in the meantime, the overdue invoices belong to the old
            // one and are not announced. `then` still runs.
            if (model().store() == store)
                tellOverdue(overdue);
            then();
        });
}

// Works from its arguments alone, since it may run off the main thread. The listing, each payout
// and the overdue pass catch their own errors, so trouble in one does not keep the others from
// running.
std::vector<IssuedInvoiceRecord> IncomeFacet::refreshedIncome(Store& store, LocalDate today,
                                                              Instant now) {
    Income income(store);
    std::vector<std::string> statements;
    try {
        // Ids are collected first and recorded once the read is over, so no payout is written from
        // inside it. In SQLite, CROSS JOIN fixes entity as the outer loop, and the plus before
        // document.status keeps that condition from choosing the index. The IS NOT NULL matters
        // too: a single null in the subquery would make NOT IN true for no row, and no statement
        // would be found.
        statements = store.writer().read([](Connection& db) {
            std::vector<std::string> ids;
            // Business by business through the documents' index by kind: a
            // pass over every document (or over every approved one, which
            // is most of them) takes tens of milliseconds in a large store,
            // and the payout statements are few. Every document belongs to
            // a business.
            for (const auto& row : db.fetchAll(
                     "SELECT document.id FROM entity CROSS JOIN document ON document.entity_id = "
                     "entity.id AND document.kind = 'payout' AND +document.status = 'approved'\n"
                     "WHERE document.id NOT IN (SELECT document_id FROM payout WHERE document_id "
                     "IS NOT NULL)")) {
                ids.push_back(row.get<std::string>(0));
            }
            return ids;
        });
    } catch (const std::exception&) {
        statements.clear();
    }
    // One try per statement: if the third of five fails, the fourth and fifth are still recorded.
    for (const auto& id : statements) {
        try {
            (void)income.recordPayout(id, now);
        } catch (const std::exception&) {
            // Found again by the next refresh.
        }
    }
    try {
        // Returns the invoices to announce. An error gives an empty list, for which tellOverdue()
        // shows nothing.
        return income.refreshOverdue(today, now);
    } catch (const std::exception&) {
        return {};
    }
}

// One invoice is named with its due day, several are only counted, and an empty list leaves the
// present toast alone.
void IncomeFacet::tellOverdue(const std::vector<IssuedInvoiceRecord>& overdue) {
    if (overdue.size() == 1) {
        const auto& invoice = overdue.front();
        // The function captures copies of the number and the day, so the wording does not depend
        // on the list outliving this call.
        model().setWordedToast(Worded::of([number = invoice.number, due = invoice.dueDate] {
            const std::string since =
                due ? Format::longDate(*due)
                    : L("today", {}, "Stands for the due day of an overdue invoice that has none.");
            return L(
                "Invoice %@ is overdue since %@", {number, since},
                "Toast when one invoice became overdue; the invoice's number, then its due day.");
        }));
    } else if (overdue.size() > 1) {
        // The cast gives the count the type that %lld stands for.
        model().setWordedToast(Worded::of([count = static_cast<long long>(overdue.size())] {
            return L("%lld invoices became overdue", {count},
                     "Toast when several invoices became overdue at once.");
        }));
    }
}

// Shared path of the changes to one existing invoice. `body` gets a fresh Income and a single
// point in time. True means it finished and the model was reloaded; false means either that the
// store may not be written, which is silent, or that `body` threw, which is reported.
bool IncomeFacet::change(const QString& invoiceID,
                         const std::function<void(Income&, Instant)>& body) {
    if (!model().store() || !model().writable())
        return false;
    Income ledger(*model().store());
    try {
        body(ledger, model().services().clock->now());
    } catch (const std::exception& error) {
        std::optional<QString> document;
        // The failure is reported together with the invoice's document, if the invoice is listed
        // and has one. The id is copied out of the list, so it does not depend on the item.
        if (const auto* item = listedInvoice(invoices_, invoiceID.toStdString());
            item && item->invoice.documentId) {
            document = QString::fromStdString(*item->invoice.documentId);
        }
        model().fail(error, document);
        return false;
    }
    // Reached on success only; after a failure the lists stay as they were.
    model().reload();
    return true;
}

void IncomeFacet::markSent(const QString& invoiceID) {
    const LocalDate day = model().today();
    change(invoiceID, [&](Income& ledger, Instant now) {
        ledger.markSent(invoiceID.toStdString(), day, now);
    });
}

// The result tells the caller whether the payment was recorded. A missing amount is passed on as
// missing, not as 0.
bool IncomeFacet::markPaid(const QString& invoiceID, LocalDate on,
                           std::optional<std::int64_t> amountMinor) {
    return change(invoiceID, [&](Income& ledger, Instant now) {
        ledger.markPaid(invoiceID.toStdString(), on, now, amountMinor);
    });
}

void IncomeFacet::markUnpaid(const QString& invoiceID) {
    change(invoiceID,
           [&](Income& ledger, Instant now) { ledger.markUnpaid(invoiceID.toStdString(), now); });
}

void IncomeFacet::voidInvoice(const QString& invoiceID, const QString& reason) {
    change(invoiceID, [&](Income& ledger, Instant now) {
        ledger.voidInvoice(invoiceID.toStdString(), reason.toStdString(), now);
    });
}

void IncomeFacet::unmatch(const QString& payoutID, const QString& invoiceID) {
    // The gate comes first: a read-only copy or an archived business gets
    // no overdue refresh either, since that writes too.
    if (!model().store() || !model().writable())
        return;
    // The result is not looked at: after a failure, which change() has already reported, the
    // overdue pass and the reload below still run.
    change(invoiceID, [&](Income& ledger, Instant now) {
        ledger.unmatch(payoutID.toStdString(), invoiceID.toStdString(), now);
    });
    // Asked again because change() may have reloaded the model since the check at the top.
    if (!model().store())
        return;
    // An invoice that loses its payment may be past its due day, so the overdue pass follows at
    // once. The invoices it returns are dropped, and no overdue toast appears.
    try {
        (void)Income(*model().store())
            .refreshOverdue(model().today(), model().services().clock->now());
    } catch (const std::exception&) {
        // The next refresh marks it.
    }
    // A second reload, since the one inside change() came before the overdue pass and cannot show
    // its marks.
    model().reload();
}

// Does not go through change(), which is keyed by an invoice id: here the invoice comes into
// being, and a failure belongs to the document.
void IncomeFacet::markIssued(const QString& documentID) {
    if (!model().store() || !model().writable())
        return;
    // Declared outside the try because the toast needs the number of the invoice that was made.
    IssuedInvoiceRecord invoice;
    try {
        invoice = Income(*model().store())
                      .markIssued(documentID.toStdString(), model().today(),
                                  model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    model().reload();
    // Copies the record into the function, as the local invoice is gone once this method returns.
    model().setWordedToast(Worded::of([=] {
        return L("Recorded as invoice %@ you issued. It's income now.", {invoice.number},
                 "Toast after a document was marked as an invoice the business issued; %@ is its "
                 "number.");
    }));
}

// The counterpart of markIssued(). It also takes the document's id, so a failure is reported for
// that document.
void IncomeFacet::markReceived(const QString& documentID) {
    if (!model().store() || !model().writable())
        return;
    try {
        Income(*model().store())
            .markReceived(documentID.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    model().reload();
    model().setToast(QString::fromStdString(
        L("Marked as received: it's an expense again.", {},
          "Toast after an issued invoice was turned back into one the business received.")));
}

void IncomeFacet::replacePDF(const QString& invoiceID, const QString& documentID) {
    // Replacing retires a document and rewrites files: it passes the gate
    // like every other change.
    if (!model().store() || !model().writable())
        return;
    try {
        Income(*model().store())
            .replacePDF(invoiceID.toStdString(), documentID.toStdString(),
                        model().services().clock->now());
    } catch (const std::exception& error) {
        // The failure is reported for the new document, not for the PDF the invoice has so far.
        model().fail(error, documentID);
        return;
    }
    model().reload();
    // Looked up after the reload, because assignIncome() replaces the whole list and would leave
    // an earlier pointer dangling. If the invoice is no longer listed, the method ends without
    // opening it or showing a toast.
    const auto* item = listedInvoice(invoices_, invoiceID.toStdString());
    if (!item)
        return;
    // A copy, so the toast's function does not hold on to an item of the list.
    const std::string number = item->invoice.number;
    openInvoice(invoiceID);
    model().setWordedToast(Worded::of([=] {
        return L("Invoice %@ has the new PDF.", {number},
                 "Toast after an invoice's PDF was replaced; %@ is its number.");
    }));
}

// The filter is cleared first, as the invoice might be hidden under the present one. The id is not
// checked here; if it is unknown, the next assignIncome() selects the first shown invoice instead.
void IncomeFacet::openInvoice(const QString& invoiceID) {
    setInvoiceFilter(InvoiceFilter::all);
    setSelectedInvoiceID(invoiceID);
    model().setSection(Section::invoices);
}

// Compares the number exactly, including case and blanks. Should two invoices share a number, the
// first in the list wins, which is the one with the later issue date. The result is a copy and
// stays usable after a reload.
std::optional<InvoiceItem>
IncomeFacet::invoiceNumbered(const std::optional<QString>& number) const {
    if (!number)
        return std::nullopt;
    const std::string wanted = number->toStdString();
    for (const auto& item : invoices_) {
        if (item.invoice.number == wanted)
            return item;
    }
    return std::nullopt;
}

// Errors are not reported: an empty list means no payments, no store or a failed read.
std::vector<Income::HandPayment> IncomeFacet::handPayments(const QString& invoiceID) {
    if (!model().store())
        return {};
    try {
        return Income(*model().store()).handPayments(invoiceID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

// None means the amount could not be worked out, so callers must not show it as 0.
std::optional<std::int64_t> IncomeFacet::leftToPay(const QString& invoiceID) {
    if (!model().store())
        return std::nullopt;
    try {
        return Income(*model().store()).leftToPay(invoiceID.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<Income::Payment> IncomeFacet::payments(const QString& invoiceID) {
    if (!model().store())
        return {};
    try {
        return Income(*model().store()).payments(invoiceID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

// As with leftToPay(), none stands for an unknown answer and not for nothing outstanding.
std::optional<Income::Outstanding> IncomeFacet::outstanding(const QString& periodID) {
    if (!model().store())
        return std::nullopt;
    try {
        return Income(*model().store()).outstanding(periodID.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads the setting from the store on each call. Without a store or a business, or when reading
// fails, the answer is the issue date.
LedgerSettings::IncomeBasis IncomeFacet::incomeBasis() const {
    if (!model().store() || !model().entity())
        return LedgerSettings::IncomeBasis::issueDate;
    try {
        return model().store()->writer().read([&](Connection& db) {
            return LedgerSettings::load(model().entity()->id, db).incomeBasis;
        });
    } catch (const std::exception&) {
        return LedgerSettings::IncomeBasis::issueDate;
    }
}

void IncomeFacet::setIncomeBasis(LedgerSettings::IncomeBasis basis) {
    // Changing the basis rebooks the business's income: a read-only copy or
    // an archived business keeps its own.
    if (!model().store() || !model().entity() || !model().writable())
        return;
    try {
        LedgerSettings::setIncomeBasis(basis, model().entity()->id, *model().store(),
                                       model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error);
        return;
    }
    // The lists and figures read so far rest on the old basis, so everything is read again.
    model().reload();
}

// Chooses the follow-ups for a failed income change. Errors of another type, refusals without
// texts and cases outside the four below get none. The actions run later, so each captures its ids
// by value.
std::vector<Blocked::Action> IncomeFacet::incomeActions(const std::exception& failure,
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
    // In these four cases the refusal's first text is taken as the invoice's number. If no listed
    // invoice has it, there is nothing to open or change, and no action is offered.
    const auto item = invoiceNumbered(QString::fromStdString(refusal->texts().front()));
    if (!item)
        return {};
    const std::string& number = item->invoice.number;
    const QString invoiceID = QString::fromStdString(item->invoice.id);
    const auto openTitle = [&] {
        return QString::fromStdString(
            L("Open invoice %@", {number},
              "Action of an income failure; %@ is the invoice's number."));
    };
    std::vector<Blocked::Action> actions;
    switch (reason) {
    case Case::numberTaken:
        // Replacing makes sense only with a document other than the invoice's present PDF. If the
        // invoice has document d1 and the failure is about d2, both replacing and opening are
        // offered; if it is about d1, or about no document, only opening is.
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
        // Recording is switched off before the move to the invoice that already has the number.
        actions.push_back({incomeActionID(), openTitle(), [this, invoiceID] {
                               setRecordingInvoice(false);
                               openInvoice(invoiceID);
                           }});
        break;
    // One action per payment, then one to open a payout. An invoice paid by two payouts gets
    // three: two to unmatch and one that opens the first of them. If payments() fails it returns
    // an empty list, and no action is offered.
    case Case::matched: {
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
                                   model().setSection(Section::payouts);
                               }});
        }
        break;
    }
    case Case::paid:
        // An invoice paid through payouts gets no action here: markUnpaid() is offered only when
        // the payment did not come from a payout.
        if (!item->paidByPayouts()) {
            actions.push_back({incomeActionID(),
                               QString::fromStdString(L("Mark it unpaid", {},
                                                        "Action when a paid invoice cannot be "
                                                        "voided: takes its payment back.")),
                               [this, invoiceID] { markUnpaid(invoiceID); }});
        }
        break;
    // Not reached, since the check above lets only the four cases through; it covers the rest of
    // the enum.
    default:
        break;
    }
    return actions;
}

} // namespace rz
