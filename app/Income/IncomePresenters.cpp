/*
 * Turns the income facet's state into the texts, rows and keys the income screens show, and passes
 * their actions back to the facet. Each presenter names the model signals it follows and also
 * listens for a language change, because its texts are already worded when they are handed out.
 * The list presenters keep rows and ids side by side, the frame decides which detail or
 * placeholder is shown, and the invoice detail rebuilds its fields together. Actions change the
 * model rather than the presenter, so their effect comes back through the followed signals.
 */
#include "Income/IncomePresenters.h"

#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "Income/IncomeTexts.h"
#include "Income/InvoiceDetailTexts.h"
#include "Income/InvoiceListTexts.h"
#include "Income/PayoutRowTexts.h"
#include "Income/StatusPill.h"
#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <QMetaObject>

namespace rz {

namespace {

QString incomeText(const std::string& text) {
    return QString::fromStdString(text);
}

QVariantMap pillMap(const InvoiceStatusPill::Pill& pill) {
    return {{QStringLiteral("text"), pill.text},
            {QStringLiteral("tone"), pill.tone},
            {QStringLiteral("struck"), pill.struck}};
}

// These keys are also what chooseFilter compares against, so a renamed key changes what the screen
// must send.
const char* filterKey(InvoiceFilter filter) {
    switch (filter) {
    case InvoiceFilter::open:
        return "open";
    case InvoiceFilter::overdue:
        return "overdue";
    case InvoiceFilter::paid:
        return "paid";
    case InvoiceFilter::all:
        break;
    }
    return "all";
}

// The key for void_ is "void", without the underscore that the C++ name needs. It is also the
// answer for a value outside the cases.
const char* statusKey(IssuedInvoiceRecord::Status status) {
    switch (status) {
    case IssuedInvoiceRecord::Status::draft:
        return "draft";
    case IssuedInvoiceRecord::Status::sent:
        return "sent";
    case IssuedInvoiceRecord::Status::paid:
        return "paid";
    case IssuedInvoiceRecord::Status::overdue:
        return "overdue";
    case IssuedInvoiceRecord::Status::void_:
        break;
    }
    return "void";
}

// The presenter is the connection's context object, so the connection ends with it and `update`,
// which captures the presenter, is not called after its destruction.
void followLanguage(ModelPresenter* presenter, const std::function<void()>& update) {
    QObject::connect(&LanguageStore::shared(), &LanguageStore::languageChanged, presenter,
                     [update] { update(); });
}

} // namespace

// The lists --------------------------------------------------------------

IncomeListPresenter::IncomeListPresenter(std::initializer_list<ModelSignal> follows,
                                         QObject* parent)
    : ModelPresenter(follows, parent) {}

// Steps through the ids in the order of the rows shown last, so for invoices it stays within the
// filter. When no id comes back the selection is left alone.
void IncomeListPresenter::step(int delta) {
    if (const auto id = IncomeTexts::step(ids_, selectedID(), delta))
        select(*id);
}

void IncomeListPresenter::addDocument() {
    if (model_)
        model_->intake().chooseDocuments();
}

// Signals only when the content differs. A model signal that touches just the selection rebuilds
// equal rows, and a view bound to them is then not told to rebuild.
void IncomeListPresenter::keepRows(QVariantList rows, QStringList ids) {
    if (rows == rows_ && ids == ids_)
        return;
    rows_ = std::move(rows);
    ids_ = std::move(ids);
    Q_EMIT rowsChanged();
}

InvoiceListPresenter::InvoiceListPresenter(QObject* parent)
    : IncomeListPresenter({&IncomeFacet::invoicesChanged, &IncomeFacet::invoiceFilterChanged,
                           &IncomeFacet::selectedInvoiceIDChanged, &AppModel::revisionChanged,
                           &AppModel::storeChanged, &AppModel::lettersActiveChanged},
                          parent) {
    followLanguage(this, [this] { modelUpdated(); });
}

void InvoiceListPresenter::modelUpdated() {
    QVariantList rows;
    QStringList ids;
    if (model_) {
        const LocalDate today = model_->today();
        // The count line is made from the whole list, while the rows below come from the filtered
        // one.
        countLine_ = InvoiceListTexts::countLine(model_->income().invoices());
        for (const InvoiceItem& item : model_->income().visibleInvoices()) {
            const InvoiceListTexts::Row row = InvoiceListTexts::row(item, today);
            // Each pass adds one id and one row, so position n in `ids` and in `rows` is the same
            // invoice, which stepping relies on.
            ids.append(row.id);
            rows.append(QVariantMap{{QStringLiteral("id"), row.id},
                                    {QStringLiteral("client"), row.client},
                                    {QStringLiteral("subtitle"), row.subtitle},
                                    {QStringLiteral("amount"), row.amount},
                                    {QStringLiteral("isVoid"), row.isVoid},
                                    {QStringLiteral("issued"), row.issued},
                                    {QStringLiteral("ledger"), row.ledger},
                                    {QStringLiteral("pill"), pillMap(row.pill)}});
        }
    } else {
        countLine_.clear();
    }
    // The rows are in place before the general signal goes out, so whoever answers it reads the
    // new list along with the new count line.
    keepRows(std::move(rows), std::move(ids));
    Q_EMIT changed();
}

QString InvoiceListPresenter::filter() const {
    return QString::fromLatin1(
        filterKey(model_ ? model_->income().invoiceFilter() : InvoiceFilter::all));
}

QString InvoiceListPresenter::selectedID() const {
    return model_ ? model_->income().selectedInvoiceID() : QString();
}

void InvoiceListPresenter::select(const QString& id) {
    if (model_)
        model_->income().setSelectedInvoiceID(id);
}

void InvoiceListPresenter::chooseFilter(const QString& filter) {
    if (!model_)
        return;
    // The key is looked up among the filters by its own spelling: "paid" fails three comparisons
    // and matches the fourth. An unknown key matches none and leaves filter and selection
    // untouched.
    for (const InvoiceFilter each : {InvoiceFilter::all, InvoiceFilter::open,
                                     InvoiceFilter::overdue, InvoiceFilter::paid}) {
        if (filter == QLatin1String(filterKey(each))) {
            model_->income().chooseInvoiceFilter(each);
            return;
        }
    }
}

void InvoiceListPresenter::record() {
    if (model_)
        model_->income().setRecordingInvoice(true);
}

PayoutListPresenter::PayoutListPresenter(QObject* parent)
    : IncomeListPresenter({&IncomeFacet::payoutsChanged, &IncomeFacet::payoutsInReviewChanged,
                           &IncomeFacet::selectedPayoutIDChanged,
                           &IncomeFacet::skippedProposalsChanged, &AppModel::revisionChanged,
                           &AppModel::storeChanged, &AppModel::lettersActiveChanged},
                          parent) {
    followLanguage(this, [this] { modelUpdated(); });
}

// Works in two steps: the selection, count and review link are read from the model on demand and
// are announced at once, while the rows wait for the burst to end.
void PayoutListPresenter::modelUpdated() {
    // The suggestion counts read the store: once for a reload's burst.
    Q_EMIT changed();
    afterBurst([this] {
        QVariantList rows;
        QStringList ids;
        // Tested when the deferred step runs, not when it was queued, since the model may have
        // changed in between. Without one the rows become empty.
        if (model_) {
            for (const PayoutItem& item : model_->income().payouts()) {
                const PayoutRowTexts::Row row = PayoutRowTexts::row(*model_, item);
                ids.append(row.id);
                rows.append(QVariantMap{{QStringLiteral("id"), row.id},
                                        {QStringLiteral("provider"), row.provider},
                                        {QStringLiteral("periodFees"), row.periodFees},
                                        {QStringLiteral("suggestions"), row.suggestions},
                                        {QStringLiteral("net"), row.net},
                                        {QStringLiteral("matched"), row.matched},
                                        {QStringLiteral("ledger"), row.ledger}});
            }
        }
        keepRows(std::move(rows), std::move(ids));
    });
}

QString PayoutListPresenter::count() const {
    return incomeText(
        Format::count(model_ ? static_cast<std::int64_t>(model_->income().payouts().size()) : 0));
}

QString PayoutListPresenter::reviewLink() const {
    // With 3 waiting the link reads "3 waiting in Needs review"; with 0, or without a model, it is
    // empty.
    const qint64 waiting = model_ ? model_->income().payoutsInReview() : 0;
    if (waiting < 1)
        return {};
    return incomeText(L("%lld waiting in Needs review", {static_cast<long long>(waiting)},
                        "Payout list: payout statements still waiting in the review queue"));
}

QString PayoutListPresenter::selectedID() const {
    return model_ ? model_->income().selectedPayoutID() : QString();
}

void PayoutListPresenter::select(const QString& id) {
    if (model_)
        model_->income().setSelectedPayoutID(id);
}

void PayoutListPresenter::openReview() {
    if (model_)
        model_->income().showPayoutsInReview();
}

// The status pill ----------------------------------------------------------

InvoiceStatusPillPresenter::InvoiceStatusPillPresenter(QObject* parent)
    : ModelPresenter({&IncomeFacet::invoicesChanged, &AppModel::revisionChanged}, parent) {
    followLanguage(this, [this] { modelUpdated(); });
}

void InvoiceStatusPillPresenter::setInvoiceID(const QString& id) {
    if (id == invoiceID_)
        return;
    invoiceID_ = id;
    Q_EMIT changed();
}

// Worked out afresh on each read, so it follows the current day and list. An empty map stands for
// no model, no id or an invoice that is not listed.
QVariantMap InvoiceStatusPillPresenter::pill() const {
    if (!model_ || invoiceID_.isEmpty())
        return {};
    const InvoiceItem* item = model_->income().invoiceItem(invoiceID_);
    if (!item)
        return {};
    return pillMap(InvoiceStatusPill::describe(item->invoice, model_->today(), item->paidPercent()));
}

// The frame ----------------------------------------------------------------

IncomeScreenFrame::IncomeScreenFrame(QObject* parent)
    : ModelPresenter({&AppModel::sectionChanged, &IncomeFacet::invoicesChanged,
                      &IncomeFacet::payoutsChanged, &IncomeFacet::selectedInvoiceIDChanged,
                      &IncomeFacet::selectedPayoutIDChanged, &AppModel::revisionChanged},
                     parent) {
    followLanguage(this, [this] { modelUpdated(); });
}

bool IncomeScreenFrame::payouts() const {
    return model_ && model_->section() == Section::payouts;
}

// A selected id counts only while its list holds the item. A selection left over from a removed
// invoice therefore gives an empty id, and the placeholder takes the detail's place.
QString IncomeScreenFrame::detailID() const {
    if (!model_)
        return {};
    if (payouts()) {
        const QString& id = model_->income().selectedPayoutID();
        return !id.isEmpty() && model_->income().payoutItem(id) ? id : QString();
    }
    const QString& id = model_->income().selectedInvoiceID();
    return !id.isEmpty() && model_->income().invoiceItem(id) ? id : QString();
}

QString IncomeScreenFrame::placeholder() const {
    if (!model_ || !detailID().isEmpty())
        return {};
    if (payouts())
        // An empty list explains itself beside; this pane still says what
        // it will hold rather than standing blank.
        return incomeText(model_->income().payouts().empty()
                              ? L("Payouts show here once a statement is approved")
                              : L("Pick a payout"));
    // An empty invoice list gives no text here, unlike the payouts above.
    return model_->income().invoices().empty() ? QString() : incomeText(L("Pick an invoice"));
}

// The invoice detail -------------------------------------------------------

InvoiceDetailPresenter::InvoiceDetailPresenter(QObject* parent)
    : ModelPresenter({&IncomeFacet::invoicesChanged, &IncomeFacet::payoutsChanged,
                      &AppModel::revisionChanged, &EmailFacet::emailTemplatesChanged,
                      &AppModel::storeChanged},
                     parent) {
    followLanguage(this, [this] { modelUpdated(); });
}

// Refreshes at once instead of waiting for a burst. invoiceIDChanged goes out before that, so its
// handlers still see the previous invoice's values; `changed` marks the new ones as ready.
void InvoiceDetailPresenter::setInvoiceID(const QString& id) {
    if (id == invoiceID_)
        return;
    invoiceID_ = id;
    Q_EMIT invoiceIDChanged();
    refresh();
}

// A reload raises several of the followed signals in a row, and one refresh reads the store for
// parts and payments; deferring does that work once.
void InvoiceDetailPresenter::modelUpdated() {
    afterBurst([this] { refresh(); });
}

void InvoiceDetailPresenter::refresh() {
    burstAnswered();
    const InvoiceItem* found = model_ ? model_->income().invoiceItem(invoiceID_) : nullptr;
    found_ = found != nullptr;
    // Both lists are appended to further down, so without this each refresh would add its lines to
    // the previous ones.
    values_.clear();
    payments_.clear();
    // Every field is emptied, not only the visible texts: review and setClientLanguage act on the
    // ids kept here and would otherwise still reach the former invoice's document or client.
    if (!found) {
        status_.clear();
        previewDocumentID_.clear();
        caption_.clear();
        captionSize_.clear();
        pageLine_.clear();
        kicker_.clear();
        headline_.clear();
        clientLanguage_ = {};
        clientContactID_.clear();
        clientTemplateID_.clear();
        reviewDocumentID_.clear();
        noteKind_.clear();
        noteText_.clear();
        noPayments_.clear();
        Q_EMIT changed();
        return;
    }
    // The model's list may be replaced while this runs: work on a copy.
    const InvoiceItem item = *found;
    AppModel& model = *model_;
    const LocalDate today = model.today();
    // The status as of today, not the stored field, so it can differ from what the record says.
    status_ = QString::fromLatin1(statusKey(item.invoice.statusOn(today)));
    // A document without an original path still fills the caption and kicker, but has nothing to
    // preview.
    const bool hasFile = item.document && item.document->originalPath;
    previewDocumentID_ = hasFile ? incomeText(item.document->id) : QString();
    const Format::FileCaption caption = InvoiceDetailTexts::caption(item);
    caption_ = incomeText(caption.name);
    captionSize_ = incomeText(caption.size);
    // A document of 3 pages gives "page 1 / 3". The count is passed ungrouped, so 1200 pages are
    // written without a thousands separator. An unknown page count leaves the line empty.
    pageLine_ = item.document && item.document->pageCount
                    ? incomeText(L("page 1 / %lld",
                                   {LocalizedArgument::ungrouped(*item.document->pageCount)}))
                    : QString();
    kicker_ = InvoiceDetailTexts::kicker(item);
    headline_ = InvoiceDetailTexts::headline(item);
    const auto parts =
        item.document ? model.income().parts(invoiceID_) : std::vector<DocumentRecord>{};
    // Needed before the value lines, which take it as input; it also names the document that
    // review opens.
    const InvoiceDetailTexts::LedgerValue ledger = InvoiceDetailTexts::ledgerValue(item, parts);
    reviewDocumentID_ = ledger.reviewDocumentID;
    for (const auto& line :
         InvoiceDetailTexts::values(item, ledger, model.emails().emailTemplates(), today)) {
        values_.append(QVariantMap{{QStringLiteral("key"), line.key},
                                   {QStringLiteral("label"), line.label},
                                   {QStringLiteral("value"), line.value},
                                   {QStringLiteral("mono"), line.mono},
                                   {QStringLiteral("medium"), line.medium}});
    }
    clientContactID_ =
        item.invoice.clientContactId ? incomeText(*item.invoice.clientContactId) : QString();
    clientTemplateID_ = item.clientTemplateID ? incomeText(*item.clientTemplateID) : QString();
    // An invalid QVariant means the client has no language of its own, which differs from any
    // language code.
    clientLanguage_ = item.clientLanguage ? QVariant(incomeText(*item.clientLanguage)) : QVariant();
    const InvoiceDetailTexts::Note note = InvoiceDetailTexts::note(item, today);
    noteKind_ = note.kind;
    noteText_ = note.text;
    // Payments from payouts and those marked by hand are fetched separately and merged into one
    // list of lines.
    for (const auto& line : InvoiceDetailTexts::payments(model.income().payments(invoiceID_),
                                                         model.income().handPayments(invoiceID_),
                                                         item.invoice, model.income().payouts())) {
        payments_.append(QVariantMap{{QStringLiteral("payoutID"), line.payoutID},
                                     {QStringLiteral("link"), line.link},
                                     {QStringLiteral("amount"), line.amount}});
    }
    noPayments_ = InvoiceDetailTexts::noPayments(item);
    // Sent once, after the last field is set, so a reader does not see one invoice's headline with
    // another's payments.
    Q_EMIT changed();
}

void InvoiceDetailPresenter::review() {
    if (model_ && !reviewDocumentID_.isEmpty())
        model_->openDocument(reviewDocumentID_);
}

void InvoiceDetailPresenter::openPayout(const QString& payoutID) {
    if (model_)
        model_->income().openPayout(payoutID);
}

void InvoiceDetailPresenter::unmatch(const QString& payoutID) {
    if (model_)
        model_->income().unmatch(payoutID, invoiceID_);
}

// Writes no payment: it hands a copy of the current record to the facet as the invoice being paid.
// An invoice that has left the list does nothing.
void InvoiceDetailPresenter::markPaid() {
    if (!model_)
        return;
    if (const InvoiceItem* item = model_->income().invoiceItem(invoiceID_))
        model_->income().setPayingInvoice(item->invoice);
}

void InvoiceDetailPresenter::remind() {
    if (!model_)
        return;
    if (const InvoiceItem* item = model_->income().invoiceItem(invoiceID_))
        model_->emails().remind(*item);
}

// An invalid, null or empty value all mean no language of the client's own and become nullopt;
// "fr" is passed on as it is. Without a contact there is nobody to set it for.
void InvoiceDetailPresenter::setClientLanguage(const QVariant& language) {
    if (!model_ || clientContactID_.isEmpty())
        return;
    const QString code = language.isValid() && !language.isNull() ? language.toString() : QString();
    model_->income().setClientLanguage(
        clientContactID_, code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

bool IncomeListPresenter::lettersActive() const {
    return model_ && model_->lettersActive();
}

// Asks the unfiltered list, so a filter that hides every invoice still gives true and the screen
// can tell "none match" from "none exist".
bool InvoiceListPresenter::hasInvoices() const {
    return model_ && !model_->income().invoices().empty();
}

bool PayoutListPresenter::hasPayouts() const {
    return model_ && !model_->income().payouts().empty();
}

} // namespace rz
