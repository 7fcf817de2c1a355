/*
 * Turns the model's ledger state into the texts and rows that QML shows for the period tree, the
 * entries table and the missing-rate sheet. Each presenter listens to a list of model signals and
 * to the language store, and answers in modelUpdated(), which renews its stored members before
 * changed() is emitted. LedgerTable also fills a LedgerRowsModel, whose cells are made on demand
 * and dropped at the next reset. Choices travel the other way: choose(), setSort(), save() and
 * cancel() act on the model, and the screen follows from the signals that come back.
 */
#include "ledgerscreen/LedgerPresenters.h"

#include "core/Localized.h"
#include "model/DocumentLookups.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"
#include "theme/PeriodTree.h"

#include <QDesktopServices>
#include <QUrl>

namespace rz {

namespace {

// linkAddress() gives this page for a base currency other than the dirham, and also while there is
// no prompt.
const QString ecbRatesPage = QStringLiteral(
    "https://www.ecb.europa.eu/stats/policy_and_exchange_rates/euro_reference_exchange_rates/"
    "html/index.en.html");

QString sheetText(const std::string& text) {
    return QString::fromStdString(text);
}


} // namespace

// The tree ---------------------------------------------------------------

LedgerTree::LedgerTree(QObject* parent)
    : ModelPresenter({&AppModel::periodsChanged, &AppModel::selectedPeriodIDChanged,
                      &AppModel::revisionChanged, &AppModel::entityChanged,
                      &AppModel::storeChanged},
                     parent) {
    // rows_ holds finished texts, so a language change has to rebuild them and not merely emit
    // changed().
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &LedgerTree::modelUpdated);
}

void LedgerTree::modelUpdated() {
    // The list is rebuilt inside the callback and changed() comes last, so a reader woken by it
    // finds the new rows. Without a model the list ends up empty and changed() is still emitted.
    afterBurst([this] {
        rows_.clear();
        if (model_) {
            AppModel& model = *model_;
            for (const PeriodTreeLine& line : periodTreeLines(model)) {
                QString count = line.count;
                QString supplements;
                if (line.kind == PeriodTreeLine::Kind::month) {
                    // The tree shares the sidebar's lines, where " +" and the
                    // waiting supplements end a month's count; here they take
                    // a colour of their own.
                    const auto waiting = count.lastIndexOf(QStringLiteral(" +"));
                    // A count of "12 +2" has " +" at position 2, so supplements becomes " +2",
                    // leading space included, and count becomes "12". The tail is copied before
                    // the truncation cuts it off. A count without " +" leaves supplements empty.
                    if (waiting >= 0) {
                        supplements = count.mid(waiting);
                        count.truncate(waiting);
                    }
                }
                const QString kind = line.kind == PeriodTreeLine::Kind::year ? QStringLiteral("year")
                                     : line.kind == PeriodTreeLine::Kind::quarter
                                         ? QStringLiteral("quarter")
                                         : QStringLiteral("month");
                rows_.push_back(QVariantMap{
                    {QStringLiteral("kind"), kind},
                    {QStringLiteral("label"), line.label},
                    {QStringLiteral("count"), count},
                    {QStringLiteral("supplements"), supplements},
                    {QStringLiteral("periodID"), line.periodID},
                    {QStringLiteral("selected"), line.selected},
                    {QStringLiteral("locked"), line.locked},
                });
            }
        }
        Q_EMIT changed();
    });
}

// Without a model or an entity the name is empty, and the heading is still made around it.
QString LedgerTree::heading() const {
    const std::string name = model_ && model_->entity() ? model_->entity()->name : std::string();
    return sheetText(L("Ledger · %@", {name}));
}

QVariantList LedgerTree::rows() const {
    return rows_;
}

// rows_ isn't touched here: the selected flags are read anew from the model at the next rebuild,
// which selectedPeriodIDChanged sets off.
void LedgerTree::choose(const QString& periodID) {
    if (model_)
        choosePeriodInTree(*model_, periodID);
}

// The rows -----------------------------------------------------------------

LedgerRowsModel::LedgerRowsModel(QObject* parent) : QAbstractListModel(parent) {}

// Replaces the whole list between beginResetModel() and endResetModel(), so that views don't read
// rows while entries_ and cells_ disagree. cells_ gets one empty slot per entry: both vectors
// share an index, and no cell made for the former list survives. The model pointer is kept but not
// owned, and data() answers nothing while it is null.
void LedgerRowsModel::reset(const AppModel* model, std::vector<DocumentRecord> entries) {
    beginResetModel();
    model_ = model;
    entries_ = std::move(entries);
    cells_.assign(entries_.size(), std::nullopt);
    endResetModel();
}

// The list is flat: a valid parent is one of its rows, and a row has no children.
int LedgerRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

// A missing model or an index outside the list gives an invalid QVariant. The document ID and the
// last-row flag are answered from the entries alone, so asking for them doesn't make any cells;
// the other roles go through the row's cells.
QVariant LedgerRowsModel::data(const QModelIndex& index, int role) const {
    if (!model_ || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= entries_.size())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const DocumentRecord& entry = entries_[row];
    if (role == documentIDRole)
        return QString::fromStdString(entry.id);
    // With 3 entries, row 2 gives 2 + 1 == 3 and is the last one.
    if (role == lastRole)
        return row + 1 == entries_.size();
    // The first role that needs a cell makes all the cells of its row, and later requests reuse
    // them until the next reset. cells_ is mutable so that this const method can fill it.
    if (!cells_[row])
        cells_[row] = LedgerTexts::rowCells(*model_, entry);
    const LedgerTexts::RowCells& cells = *cells_[row];
    switch (role) {
    case numberRole:
        return cells.number;
    case dateRole:
        return cells.date;
    case vendorRole:
        return cells.vendor;
    case detailRole:
        return cells.detail;
    case originalRole:
        return cells.original;
    case baseRole:
        return cells.base;
    case vatRole:
        return cells.vat;
    case treatmentRole:
        return cells.treatment;
    case rateRole:
        return cells.rate;
    case incomeRole:
        return cells.income;
    case voidRole:
        return cells.isVoid;
    case hasAmountRole:
        return cells.hasAmount;
    case vatShownRole:
        return cells.vatShown;
    case notRecoverableRole:
        return cells.notRecoverable;
    case rateShownRole:
        return cells.rateShown;
    default:
        return {};
    }
}

// QML delegates reach the roles by these names, so a name changed here must change there too. They
// don't all match the enum: voidRole is "isVoid". A role missing from this table couldn't be read
// by name.
QHash<int, QByteArray> LedgerRowsModel::roleNames() const {
    return {{documentIDRole, "documentID"},   {numberRole, "number"},
            {dateRole, "date"},               {vendorRole, "vendor"},
            {detailRole, "detail"},           {originalRole, "original"},
            {baseRole, "base"},               {vatRole, "vat"},
            {treatmentRole, "treatment"},     {rateRole, "rate"},
            {incomeRole, "income"},           {voidRole, "isVoid"},
            {hasAmountRole, "hasAmount"},     {vatShownRole, "vatShown"},
            {notRecoverableRole, "notRecoverable"}, {rateShownRole, "rateShown"},
            {lastRole, "last"}};
}

// The table ----------------------------------------------------------------

LedgerTable::LedgerTable(QObject* parent)
    : ModelPresenter({&AppModel::periodsChanged, &AppModel::selectedPeriodIDChanged,
                      &AppModel::revisionChanged, &AppModel::entityChanged,
                      &AppModel::storeChanged, &AppModel::reviewChanged,
                      &AppModel::ledgerSortChanged, &AppModel::categoriesChanged},
                     parent) {
    // The texts and the cells are stored as they were worded, so a language change needs the full
    // refresh, whose reset of rows_ also drops the cells already made.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &LedgerTable::modelUpdated);
}

// The number order is the answer without a model, and the case for it leaves the switch to share
// the return at the end.
QString LedgerTable::sort() const {
    const LedgerSort order = model_ ? model_->ledgerSort() : LedgerSort::number;
    switch (order) {
    case LedgerSort::date:
        return QStringLiteral("date");
    case LedgerSort::category:
        return QStringLiteral("category");
    case LedgerSort::number:
        break;
    }
    return QStringLiteral("number");
}

// A name other than "date" or "category" selects the number order. Only the model is told: the
// rows are sorted again when its ledgerSortChanged signal leads back to refresh().
void LedgerTable::setSort(const QString& sort) {
    if (!model_)
        return;
    const LedgerSort order = sort == QStringLiteral("date")       ? LedgerSort::date
                             : sort == QStringLiteral("category") ? LedgerSort::category
                                                                  : LedgerSort::number;
    if (model_->ledgerSort() != order)
        model_->setLedgerSort(order);
}

// changed() has to follow refresh(), because the properties it announces, rowCount and showsTotals
// among them, read the members that refresh() fills.
void LedgerTable::modelUpdated() {
    afterBurst([this] {
        refresh();
        Q_EMIT changed();
    });
}

// Rebuilds the table's members from the model in one pass. The texts and figures are emptied
// first, so the two early returns, for no model and for a selected period that isn't in the list,
// leave nothing of the former period behind. Both returns also reset rows_ to an empty list, which
// keeps the rows in step with found_.
void LedgerTable::refresh() {
    found_ = false;
    title_.clear();
    countsLine_.clear();
    figures_.clear();
    note_.clear();
    const AppModel* reader = model_;
    const std::optional<Currency> base =
        model_ && model_->entity() ? std::optional(model_->entity()->baseCurrency) : std::nullopt;
    // Set ahead of the early returns, so the column heads are there even when no period is found.
    // Without an entity they are made with no base currency.
    heads_ = LedgerTexts::columnHeads(base);
    if (!model_) {
        rows_.reset(nullptr, {});
        return;
    }
    AppModel& model = *model_;
    const auto& periods = model.periods();
    const auto period = std::find_if(periods.begin(), periods.end(), [&](const PeriodRecord& p) {
        return QString::fromStdString(p.id) == model.selectedPeriodID();
    });
    if (period == periods.end()) {
        rows_.reset(reader, {});
        return;
    }
    found_ = true;
    const QString id = QString::fromStdString(period->id);
    // One read of the entries serves the rows in the chosen order and the
    // note, which follows the ledger's order.
    const std::vector<DocumentRecord> ledgerOrder = model.entries(id);
    const EntryOrder order = model.ledgerSort() == LedgerSort::date ? EntryOrder::date
                             : model.ledgerSort() == LedgerSort::category ? EntryOrder::category
                                                                          : EntryOrder::number;
    std::vector<DocumentRecord> entries = sortedEntries(ledgerOrder, order, model.categories());
    const std::int64_t pending = LedgerTexts::pending(model, *period);
    title_ = model.label(*period);
    countsLine_ = LedgerTexts::countsLine(LedgerTexts::approved(entries), pending,
                                          base ? QString::fromStdString(base->code()) : QString());
    // When the model has no totals, figures_ stays empty, which makes showsTotals() false, and the
    // note stays empty as well.
    if (const auto totals = model.totals(id)) {
        for (const LedgerTexts::Figure& figure :
             LedgerTexts::figures(*totals, model.outstanding(id))) {
            figures_.push_back(QVariantMap{
                {QStringLiteral("label"), figure.label},
                {QStringLiteral("amount"), figure.amount},
                {QStringLiteral("code"), figure.code},
                {QStringLiteral("under"), figure.under},
                {QStringLiteral("good"), figure.good},
            });
        }
        note_ = LedgerTexts::notInTotals(pending, LedgerTexts::supplements(ledgerOrder),
                                         LedgerTexts::voids(ledgerOrder))
                    .join(QLatin1Char('\n'));
    }
    // This comes last because the move gives entries away, and countsLine_ above is still counted
    // from them.
    rows_.reset(reader, std::move(entries));
}

// The missing-rate sheet ---------------------------------------------------

RateSheetPresenter::RateSheetPresenter(QObject* parent)
    : ModelPresenter({&AppModel::ratePromptChanged, &AppModel::revisionChanged,
                      &AppModel::storeChanged, &AppModel::settingsChanged},
                     parent) {
    // Most of the sheet's texts are worded each time they are read, so the changed() signal that
    // modelUpdated() emits is enough to show them in the new language.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RateSheetPresenter::modelUpdated);
}

// Keeps copies of the prompt and of the two values that depend on it, so the texts below work from
// the same question. Without a prompt the nearest rate and the last attempt are emptied too.
// Unlike the tree and the table, this presenter emits changed() at once and not through
// afterBurst().
void RateSheetPresenter::modelUpdated() {
    prompt_ = model_ ? model_->ratePrompt() : std::nullopt;
    nearest_ = prompt_ ? model_->nearestRate(*prompt_) : std::nullopt;
    attempt_ = prompt_ ? model_->lastRatesAttempt() : std::nullopt;
    Q_EMIT changed();
}

// A rate taken from a document leaves the switch and gets the wording after it.
QString RateSheetPresenter::sourceName(ExchangeRate::Source source) {
    switch (source) {
    case ExchangeRate::Source::ecb:
        return sheetText(L("ECB"));
    case ExchangeRate::Source::ecbCross:
        return sheetText(L("ECB, crossed"));
    case ExchangeRate::Source::bam:
        return sheetText(L("Bank Al-Maghrib"));
    case ExchangeRate::Source::user:
        return sheetText(L("typed"));
    case ExchangeRate::Source::document:
        break;
    }
    return sheetText(L("on a document"));
}

// For the currency USD and the base EUR the English text is "Exchange rate · USD → EUR".
QString RateSheetPresenter::kicker() const {
    if (!prompt_)
        return {};
    return sheetText(L("Exchange rate · %@ → %@", {prompt_->currency.code(), prompt_->base.code()}));
}

QString RateSheetPresenter::title() const {
    if (!prompt_)
        return {};
    return sheetText(L("%@ on %@?", {prompt_->currency.code(), Format::longDate(prompt_->date)}));
}

// The failed lookup is tested first, then one that wasn't asked because fetching is off; what
// remains gets the text that no published rate covers the day. Each text ends in the same request
// to type the rate once.
QString RateSheetPresenter::explanation() const {
    if (!prompt_)
        return {};
    const std::string code = prompt_->currency.code();
    // Only a bank that answered without the rate says none is published.
    if (prompt_->lookup == RatePrompt::Lookup::failed) {
        return sheetText(L("%@ Type the reference rate for that day once: it's kept for every %@ "
                           "document of the same day, and you can change it in Settings › Rates.",
                           {prompt_->lookupFailure.toStdString(), code},
                           "Rate sheet: the first %@ is why the download failed, a whole "
                           "sentence; the second a currency code"));
    }
    // Both conditions matter: if fetching is switched off after a bank has answered, lookup is no
    // longer notAsked and the text about unpublished rates stays.
    if (prompt_->lookup == RatePrompt::Lookup::notAsked && model_ &&
        !model_->settings().fetchRates) {
        return sheetText(L("Rates aren't fetched (Settings › Rates). Type the reference rate for "
                           "that day once: it's kept for every %@ document of the same day, and "
                           "you can change it in Settings › Rates.",
                           {code}));
    }
    // The reason is chosen by the base currency, the same test that linkText() and linkAddress()
    // use, so the sentence and the link speak of the same bank.
    const std::string reason = prompt_->base == Currency::mad()
                                   ? L("Bank Al-Maghrib's public page only shows the last two days")
                                   : L("the ECB doesn't publish this currency or day");
    return sheetText(L("No published rate covers it (%@). Type the reference rate for that day "
                       "once: it's kept for every %@ document of the same day, and you can change "
                       "it in Settings › Rates.",
                       {reason, code}));
}

// Needs an attempt that carries a failure; an attempt without one gives no line.
QString RateSheetPresenter::lastFailure() const {
    // A bank that has just answered makes an earlier failure old news.
    if (!prompt_ || !attempt_ || !attempt_->failure ||
        prompt_->lookup == RatePrompt::Lookup::noRate)
        return {};
    const auto& clock = model_->services().clock;
    return sheetText(
        L("Last failed fetch: %@.",
          {AppModel::shortTime(attempt_->at, clock->now(), clock->calendar()).toStdString()},
          "Rate sheet: when the rates last failed to download, such as 21:04"));
}

QString RateSheetPresenter::valueLead() const {
    // A rate is written the same way in every language.
    return prompt_ ? QStringLiteral("1 ") + QString::fromStdString(prompt_->currency.code()) +
                         QStringLiteral(" =")
                   : QString();
}

QString RateSheetPresenter::baseCode() const {
    return prompt_ ? QString::fromStdString(prompt_->base.code()) : QString();
}

// The fixed sample is a hint only. startValue() is empty in the same case, so the sample isn't
// what the field opens with.
QString RateSheetPresenter::placeholder() const {
    return nearest_ ? QString::fromStdString(nearest_->valueText()) : QStringLiteral("9.7660");
}

QString RateSheetPresenter::startValue() const {
    return nearest_ ? QString::fromStdString(nearest_->valueText()) : QString();
}

QString RateSheetPresenter::nearestLine() const {
    if (!nearest_)
        return {};
    return sheetText(L("Nearest known: %@ on %@ (%@).",
                       {nearest_->valueText(), Format::longDate(nearest_->date),
                        sourceName(nearest_->source).toStdString()}));
}

// This test and the one in linkAddress() must stay the same, or the text would name one bank and
// the address would open the other's page. Without a prompt both give the ECB.
QString RateSheetPresenter::linkText() const {
    return prompt_ && prompt_->base == Currency::mad()
               ? sheetText(L("Look it up on Bank Al-Maghrib's site"))
               : sheetText(L("Look it up on the ECB's site"));
}

// The address is built from a pointer and a length, so it doesn't depend on a terminating null
// character.
QString RateSheetPresenter::linkAddress() const {
    return prompt_ && prompt_->base == Currency::mad() ? QString::fromUtf8(RateFetcher::bam.data(),
                                                                           RateFetcher::bam.size())
                                                       : ecbRatesPage;
}

// Only the wording depends on approveAfter here; save() hands the whole prompt to the model, and
// the flag goes with it.
QString RateSheetPresenter::saveTitle() const {
    return prompt_ && prompt_->approveAfter ? sheetText(L("Save and approve"))
                                            : sheetText(L("Save"));
}

// An empty result means there is no sentence to show, which is also the answer when there is no
// model or no prompt.
QString RateSheetPresenter::save(const QString& value, bool onlyThisDocument) {
    if (!model_ || !prompt_)
        return {};
    // A copy, since closing the prompt inside saveRate() can reach modelUpdated() and replace
    // prompt_ while the call is still using it.
    const RatePrompt prompt = *prompt_;
    const auto problem = model_->saveRate(prompt, value, onlyThisDocument);
    return problem.value_or(QString());
}

// Asks the model and not prompt_, and clears only a prompt that is there. prompt_ itself is
// emptied by modelUpdated() once the model reports the change.
void RateSheetPresenter::cancel() {
    if (model_ && model_->ratePrompt())
        model_->setRatePrompt(std::nullopt);
}

void RateSheetPresenter::openLink() {
    QDesktopServices::openUrl(QUrl(linkAddress()));
}

} // namespace rz
