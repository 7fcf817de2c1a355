#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "income/Income.h"
#include "ledger/LedgerSettings.h"
#include "model/IncomeItems.h"
#include "model/ModelTypes.h"
#include "records/Connection.h"
#include "records/EntityRecord.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace rz {

// The income section of the model: the business's issued invoices and
// payouts as the income screens list them, their selections and sheets,
// and the changes made to them.
class IncomeFacet : public ModelFacet {
    Q_OBJECT

public:
    using InvoiceItems = std::vector<InvoiceItem>;
    using PayoutItems = std::vector<PayoutItem>;
    using OptionalInvoice = std::optional<IssuedInvoiceRecord>;
    using IDSet = QSet<QString>;

    explicit IncomeFacet(AppModel& model);

    // The model's income, for whoever holds only the model.
    static IncomeFacet& of(const AppModel& model);

    RZ_OBSERVED_ALWAYS(InvoiceItems, invoices, setInvoices, {})
    RZ_OBSERVED_ALWAYS(PayoutItems, payouts, setPayouts, {})
    RZ_OBSERVED(qint64, payoutsInReview, setPayoutsInReview, 0)
    RZ_OBSERVED(QString, selectedInvoiceID, setSelectedInvoiceID, {})
    RZ_OBSERVED(QString, selectedPayoutID, setSelectedPayoutID, {})
    RZ_OBSERVED(InvoiceFilter, invoiceFilter, setInvoiceFilter, InvoiceFilter::all)
    RZ_OBSERVED(bool, recordingInvoice, setRecordingInvoice, false)
    RZ_OBSERVED(OptionalInvoice, payingInvoice, setPayingInvoice, {})
    RZ_OBSERVED(OptionalInvoice, voidingInvoice, setVoidingInvoice, {})
    RZ_OBSERVED(IDSet, skippedProposals, setSkippedProposals, {})

public:
    // The income screen: its lists, the invoice detail and their navigation

    // The listed invoice or payout with that id, whatever the invoice
    // filter; none when the lists do not hold it.
    const InvoiceItem* invoiceItem(const QString& invoiceID) const;
    const PayoutItem* payoutItem(const QString& payoutID) const;
    // Shows the invoices that `filter` keeps: a selected invoice among them
    // stays selected, else the first of them is, or none.
    void chooseInvoiceFilter(InvoiceFilter filter);
    // Selects the payout and shows the payouts.
    void openPayout(const QString& payoutID);
    // The review queue, unfiltered and without a search, where payout
    // statements wait.
    void showPayoutsInReview();
    // The language a client's mails are written in ("en", "fr", "ar"; none
    // for the application's own); a failure becomes the blocking report.
    void setClientLanguage(const QString& contactID, const std::optional<QString>& language);

    // Issued invoices, payouts and their matching

    // Reads the active business's invoices and payouts inside the reload's
    // read, on any thread, and returns the step that assigns them to the
    // facet (and keeps its selections valid) on the main thread. Throws the
    // database's errors.
    static std::function<void(IncomeFacet&)> readIncome(const EntityRecord& entity, Connection& db);
    void assignIncome(InvoiceItems invoices, PayoutItems payouts, std::int64_t inReview);
    // Records the payouts of approved payout statements of every business
    // and marks invoices overdue, with a toast when some became so. Never
    // reports a failure; writes nothing in a received bundle's copy.
    void refreshIncome();
    // The same refresh on the worker pool, its toast on the main thread
    // while the store is still open, then `then` (at once when nothing is to
    // be refreshed). At 100,000 documents looking for the statements takes
    // tens of milliseconds.
    void refreshIncomeInBackground(std::function<void()> then);
    // `invoices` through `invoiceFilter`.
    InvoiceItems visibleInvoices() const;

    // Changes of an issued invoice: each passes the edit gate, reports a
    // failure with the invoice's document and reloads after a success.
    void markSent(const QString& invoiceID);
    // Pays `amountMinor` of the invoice by hand (none: all that is left);
    // whether it went through.
    bool markPaid(const QString& invoiceID, LocalDate on,
                  std::optional<std::int64_t> amountMinor = std::nullopt);
    void markUnpaid(const QString& invoiceID);
    void voidInvoice(const QString& invoiceID, const QString& reason);
    // Takes a payout's payment of the invoice back, then marks invoices
    // overdue again and reloads.
    void unmatch(const QString& payoutID, const QString& invoiceID);
    // The document is an invoice the business issued, or after all one it
    // received; confirmed in `toast`.
    void markIssued(const QString& documentID);
    void markReceived(const QString& documentID);
    // The newly arrived document becomes the invoice's PDF; the invoice is
    // then opened.
    void replacePDF(const QString& invoiceID, const QString& documentID);
    void openInvoice(const QString& invoiceID);
    // The listed invoice of exactly that number.
    std::optional<InvoiceItem> invoiceNumbered(const std::optional<QString>& number) const;
    std::vector<Income::Payment> payments(const QString& invoiceID);
    // The payments marked by hand, by day; none without a store or when
    // they cannot be read.
    std::vector<Income::HandPayment> handPayments(const QString& invoiceID);
    // What is left to pay of the invoice; none without a total or a store.
    std::optional<std::int64_t> leftToPay(const QString& invoiceID);
    std::optional<Income::Outstanding> outstanding(const QString& periodID);
    // The issue date without a store, a business or a readable setting.
    LedgerSettings::IncomeBasis incomeBasis() const;
    void setIncomeBasis(LedgerSettings::IncomeBasis basis);
    // The follow-up actions of an income failure for the blocking report.
    std::vector<Blocked::Action> incomeActions(const std::exception& failure,
                                               const std::optional<QString>& documentID);
    // What the blocking report offers: `incomeActions` unless a test sets
    // its own.
    std::function<std::vector<Blocked::Action>(const std::exception&,
                                               const std::optional<QString>&)>
        incomeFollowUps;

    // Payout matching: the proposals not dismissed, the matches of a payout,
    // the part documents of an invoice, and the client beside an invoice
    // ("—" when it is not listed).
    std::vector<Income::Proposal> proposals(const QString& payoutID);
    std::vector<Income::PaidInvoice> matches(const QString& payoutID);
    std::vector<DocumentRecord> parts(const QString& invoiceID);
    QString client(const IssuedInvoiceRecord& invoice) const;
    // Matches through the invoice changes' gate, then confirms: paid in
    // full, or matched in part.
    void match(const QString& payoutID, const QString& invoiceID, bool bookConversion);
    // Hides the proposal in this model only, for this payout only.
    void skip(const QString& payoutID, const QString& invoiceID);

    // Income sheets: recording an invoice issued elsewhere, and the overdue
    // notice of an invoice paid by hand
    //
    // Records the typed invoice through the edit gate. On success the invoice
    // list shows it selected (filter back on all) with a toast, and true is
    // returned; a refusal is the blocking report (a number already taken
    // offers to open that invoice) and nothing is written. False without a
    // store.
    bool recordInvoice(const QString& number, const QString& client, LocalDate issued,
                       std::optional<LocalDate> due, Money total, std::optional<Money> vat);
    // Takes back the invoice's delivered and pending overdue notifications.
    void withdrawOverdueNotice(const QString& invoiceID);

private:
    // The refresh's writes, on any thread: the invoices that became overdue.
    static std::vector<IssuedInvoiceRecord> refreshedIncome(Store& store, LocalDate today,
                                                            Instant now);
    // The toast of the invoices that became overdue.
    void tellOverdue(const std::vector<IssuedInvoiceRecord>& overdue);
    // Whether income bookkeeping may write to the open store now.
    bool mayRefreshIncome();

    // Runs an invoice change; true when it was stored (and reloaded).
    bool change(const QString& invoiceID, const std::function<void(Income&, Instant)>& body);
};

} // namespace rz
