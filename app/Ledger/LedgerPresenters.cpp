/*
 * Prepares the ledger screen for its views: the tree of periods, the table's rows with their heads
 * and totals, and the sheet that asks for a missing exchange rate. A signal of the model leads to
 * modelUpdated, which works out the state again and emits changed. The table reads off the main
 * thread in stages, first rows, then sort keys, then totals, and hands the rows to
 * LedgerRowsModel, which holds documents in windows and reads further ones as they are drawn.
 * Every reply is checked against what is wanted when it arrives, because the user may have chosen
 * another period or order meanwhile.
 */
#include "Ledger/LedgerPresenters.h"

#include "Ledger/LedgerFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/DocumentLookups.h"
#include "model/Format.h"
#include "model/Moments.h"
#include "model/RateText.h"
#include "model/RatesFacet.h"
#include "theme/LanguageStore.h"
#include "theme/PeriodTree.h"

#include <QDesktopServices>
#include <QUrl>
#include <climits>
#include <functional>
#include <utility>

namespace rz {

namespace {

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
    // The labels are worded when the rows are built, so a new language has to build them again; it
    // is not among the model's signals.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &LedgerTree::modelUpdated);
    // Counts that arrive later than the periods reach the tree through this feed.
    connect(&EntryCountsFeed::shared(), &EntryCountsFeed::arrived, this, &LedgerTree::modelUpdated);
}

// One change of the model can raise several of the signals listened to; the rebuild is put off
// until the burst is over. Without a model the tree ends up empty, and changed still tells the
// view so.
void LedgerTree::modelUpdated() {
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
                    // A count of "12 +3" has its mark at position 2: the supplements become " +3",
                    // with the leading space, and the count is cut to "12". Without a mark the
                    // count stays whole. Years and quarters are not split.
                    if (waiting >= 0) {
                        supplements = count.mid(waiting);
                        count.truncate(waiting);
                    }
                }
                const QString kind =
                    line.kind == PeriodTreeLine::Kind::year      ? QStringLiteral("year")
                    : line.kind == PeriodTreeLine::Kind::quarter ? QStringLiteral("quarter")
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

QString LedgerTree::heading() const {
    const std::string name = model_ && model_->entity() ? model_->entity()->name : std::string();
    return sheetText(L("Ledger · %@", {name}));
}

QVariantList LedgerTree::rows() const {
    return rows_;
}

void LedgerTree::choose(const QString& periodID) {
    if (model_)
        choosePeriodInTree(*model_, periodID);
}

// The rows -----------------------------------------------------------------

LedgerRowsModel::LedgerRowsModel(QObject* parent) : QAbstractListModel(parent) {}

// Swaps the contents for `count` rows, with `apply` putting the new keys, order and first window
// in place. Going from 10 rows to 4 removes rows 4 to 9 and redraws 0 to 3; going from 4 to 10
// redraws 0 to 3 and inserts 4 to 9.
void LedgerRowsModel::replace(int count, const std::function<void()>& apply) {
    // The rows change in place rather than by a reset: the view then keeps
    // its row items and only draws them anew, where a reset would make
    // every one again. It starts again from the top, as after a reset.
    const int before = count_;
    // Replies to reads begun before this point carry the old generation and are dropped when they
    // arrive.
    ++generation_;
    asked_.clear();
    waiting_.clear();
    if (count < before) {
        beginRemoveRows({}, count, before - 1);
        count_ = count;
        // Dropped before the removal is announced as ended, since the view may ask for data from
        // within that signal.
        windows_.clear();
        endRemoveRows();
    }
    windows_.clear();
    // Growing rows are announced after this, so that the view finds their keys when it asks for
    // them. Until then count_ is still the old number, and `apply` has to use the new one it was
    // given.
    apply();
    // What the view asked for meanwhile was asked of the rows going away.
    ++generation_;
    asked_.clear();
    waiting_.clear();
    if (count > before) {
        beginInsertRows({}, before, count - 1);
        count_ = count;
        endInsertRows();
    }
    count_ = count;
    // Only the rows that exist both before and after need redrawing; the others were removed or
    // inserted above.
    if (std::min(before, count) > 0) {
        Q_EMIT dataChanged(index(0), index(std::min(before, count) - 1));
    }
    Q_EMIT replaced();
}

// Shows rows whose keys are known. `order` holds positions in the keys, one per row: order[0]
// being 7 makes keys->keys[7] the first row. The first window may be left empty, and is then read
// on demand.
void LedgerRowsModel::reset(const AppModel* model, std::shared_ptr<const LedgerKeys> keys,
                            std::vector<std::uint32_t> order,
                            std::vector<DocumentRecord> firstWindow) {
    const int count = static_cast<int>(order.size());
    replace(count, [&] {
        model_ = model;
        store_ = model ? model->store() : nullptr;
        keys_ = std::move(keys);
        order_ = std::move(order);
        // Without documents the first window is read when the view asks.
        if (count > 0 && !firstWindow.empty()) {
            std::vector<std::optional<DocumentRecord>> documents;
            for (auto& document : firstWindow) {
                documents.emplace_back(std::move(document));
            }
            // The row count is passed along because count_ still has its old value while this
            // runs.
            hold(0, std::move(documents), count);
        }
    });
}

// Shows the first rows before any keys exist. `count` may exceed the documents given, and is held
// within what an int row number can express.
void LedgerRowsModel::resetFirst(const AppModel* model, std::int64_t count,
                                 std::vector<DocumentRecord> firstWindow) {
    const int rows = static_cast<int>(std::clamp<std::int64_t>(count, 0, INT_MAX));
    replace(rows, [&] {
        model_ = model;
        store_ = model ? model->store() : nullptr;
        keys_.reset();
        order_.clear();
        if (rows > 0) {
            // Without keys the rows are the documents in the order read.
            Window held;
            for (auto& document : firstWindow) {
                if (static_cast<int>(held.documents.size()) == std::min(rows, windowRows)) {
                    break;
                }
                held.documents.emplace_back(std::move(document));
            }
            // Places without a document stay empty, so the window has the size that data() and
            // setFirstCount expect.
            held.documents.resize(static_cast<std::size_t>(std::min(rows, windowRows)));
            held.cells.assign(held.documents.size(), std::nullopt);
            held.used = ++uses_;
            windows_[0] = std::move(held);
        }
    });
}

// Corrects the number of rows once the period has been counted, leaving the rows already drawn
// alone. With 5,000 counted, the rows from count_ up to 4,999 are inserted at the end. Once keys
// are held they decide the number, and the call does nothing.
void LedgerRowsModel::setFirstCount(std::int64_t count) {
    const int rows = static_cast<int>(std::clamp<std::int64_t>(count, 0, INT_MAX));
    if (keys_ || rows == count_) {
        return;
    }
    if (rows > count_) {
        beginInsertRows({}, count_, rows - 1);
        count_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, count_ - 1);
        count_ = rows;
        endRemoveRows();
    }
    // The first window holds a place for each of its rows.
    if (const auto first = windows_.find(0); first != windows_.end()) {
        const auto size = static_cast<std::size_t>(std::min(rows, windowRows));
        first->second.documents.resize(size);
        first->second.cells.resize(size);
    }
}

// Gives keys to rows that were drawn without them. If the count and the ids of the first window
// agree with the keys, nothing on screen changes and further windows can now be read; otherwise
// the rows are replaced.
void LedgerRowsModel::adopt(std::shared_ptr<const LedgerKeys> keys,
                            std::vector<std::uint32_t> order) {
    const auto first = windows_.find(0);
    // An empty place in the first window also counts as a difference, since it has no id to
    // compare.
    bool same = !keys_ && static_cast<int>(order.size()) == count_ && first != windows_.end();
    for (std::size_t row = 0; same && row < first->second.documents.size(); ++row) {
        const auto& document = first->second.documents[row];
        same = document && document->id == keys->keys[order[row]].id;
    }
    if (!same) {
        // Something changed between the two reads: the rows start again
        // from the keys, with what is held of the first window when it holds
        // each of their first rows (otherwise the window is read again, not
        // left with rows that would never be filled).
        std::vector<DocumentRecord> held;
        std::set<std::string> ids;
        if (first != windows_.end()) {
            for (auto& document : first->second.documents) {
                if (document) {
                    ids.insert(document->id);
                    held.push_back(std::move(*document));
                }
            }
        }
        // The held documents serve only if they cover every row the new first window will have. If
        // one id is missing, window 0 is left unread, so that drawing it asks for all of it.
        for (std::size_t row = 0; row < std::min<std::size_t>(order.size(), windowRows); ++row) {
            if (!ids.contains(keys->keys[order[row]].id)) {
                held.clear();
                break;
            }
        }
        const AppModel* model = model_;
        reset(model, std::move(keys), std::move(order), std::move(held));
        return;
    }
    keys_ = std::move(keys);
    order_ = std::move(order);
    // The set is emptied before asking. With the keys in place, ask() now starts reads for these
    // windows instead of putting them back among the waiting.
    const std::set<int> waiting = std::exchange(waiting_, {});
    for (const int window : waiting) {
        ask(window);
    }
}

void LedgerRowsModel::clear(const AppModel* model) {
    reset(model, nullptr, {}, {});
}

int LedgerRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

// Counts documents, not places: a row whose document is gone or not yet read is left out.
int LedgerRowsModel::heldRows() const {
    int held = 0;
    for (const auto& [window, rows] : windows_) {
        held += static_cast<int>(std::count_if(rows.documents.begin(), rows.documents.end(),
                                               [](const auto& d) { return d.has_value(); }));
    }
    return held;
}

// Null until keys are held. The row is not checked, so callers have to stay below the row count.
const LedgerKey* LedgerRowsModel::keyAt(int row) const {
    return keys_ ? &keys_->keys[order_[static_cast<std::size_t>(row)]] : nullptr;
}

// Stores one window, its documents placed by the keys whatever order they were read in. Keys must
// be held. `rows` stands in for the row count while the model is being replaced; a negative value
// means the present count.
void LedgerRowsModel::hold(int window, std::vector<std::optional<DocumentRecord>> documents,
                           int rows) const {
    // Far windows make way: the rows the view draws were asked for last.
    while (windows_.size() >= heldWindows) {
        const auto oldest =
            std::min_element(windows_.begin(), windows_.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            });
        // The window used longest ago goes first, going by the counter that data() raises at each
        // drawing. The loop stops one below the limit, leaving space for the window about to be
        // stored.
        windows_.erase(oldest);
    }
    // Matched by id: a document gone since the keys were read leaves its
    // row empty rather than shifting the others.
    const int first = window * windowRows;
    const int last = std::min(rows < 0 ? rowCount() : rows, first + windowRows);
    std::map<std::string, DocumentRecord*> byID;
    for (auto& document : documents) {
        if (document) {
            // The map points into `documents`, which therefore must not change size until the rows
            // below have taken their records.
            byID.emplace(document->id, &*document);
        }
    }
    Window held;
    for (int row = first; row < last; ++row) {
        const auto found = byID.find(keyAt(row)->id);
        held.documents.push_back(found == byID.end() ? std::nullopt
                                                     : std::optional(std::move(*found->second)));
    }
    // The texts are made by data() when a row is first drawn, so rows that are never drawn cost
    // none.
    held.cells.assign(held.documents.size(), std::nullopt);
    held.used = ++uses_;
    windows_[window] = std::move(held);
}

// Starts reading one window unless that is already under way. It is called from data(), so it
// returns at once and the rows fill in through dataChanged.
void LedgerRowsModel::ask(int window) const {
    if (!keys_) {
        // Read once the keys say which documents the rows are.
        waiting_.insert(window);
        return;
    }
    // A view asks once per row and role; the set turns all those calls into a single read.
    if (!store_ || asked_.contains(window)) {
        return;
    }
    asked_.insert(window);
    // The ids are gathered here on the main thread, so the reader needs nothing of this model,
    // whose keys may be replaced while it runs.
    std::vector<std::string> ids;
    const int first = window * windowRows;
    for (int row = first; row < std::min(rowCount(), first + windowRows); ++row) {
        ids.push_back(keyAt(row)->id);
    }
    // data() is const, yet the reply has to store the window and emit a signal.
    auto* self = const_cast<LedgerRowsModel*>(this);
    readOffMainThread(
        self,
        [store = store_, ids = std::move(ids)] {
            try {
                return std::optional(readLedgerDocuments(*store, ids));
            } catch (const std::exception&) {
                return std::optional<std::vector<DocumentRecord>>();
            }
        },
        [self, window, generation = generation_](std::optional<std::vector<DocumentRecord>> read) {
            // The rows were replaced since, and this window number may now mean other documents.
            // asked_ was cleared along with them and may hold a newer request for the same number,
            // so it is left alone.
            if (generation != self->generation_) {
                return;
            }
            // Taken off whether or not the read succeeded, so that the window can be asked for
            // again after a failure or after it has made way for others.
            self->asked_.erase(window);
            if (!read) {
                // Asked again when the view next draws the rows.
                return;
            }
            std::vector<std::optional<DocumentRecord>> documents;
            for (auto& document : *read) {
                documents.emplace_back(std::move(document));
            }
            self->hold(window, std::move(documents));
            const int top = window * windowRows;
            // The last window is usually shorter: its bottom row is the last of the table rather
            // than the last of a full window.
            const int bottom = std::min(self->rowCount(), top + windowRows) - 1;
            if (bottom >= top) {
                Q_EMIT self->dataChanged(self->index(top), self->index(bottom));
            }
        });
}

QVariant LedgerRowsModel::data(const QModelIndex& index, int role) const {
    if (!model_ || !index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const int row = index.row();
    // Answered from the count alone, without reading a document.
    if (role == lastRole)
        return row + 1 == rowCount();
    const int window = row / windowRows;
    const auto held = windows_.find(window);
    // The id comes from the keys even where the document is not read. Before there are keys, only
    // the first window knows ids; other rows give an empty one, which LedgerTable::open ignores.
    if (role == documentIDRole) {
        if (const LedgerKey* key = keyAt(row))
            return QString::fromStdString(key->id);
        const bool read = held != windows_.end() && held->second.documents[row % windowRows];
        return read ? QString::fromStdString(held->second.documents[row % windowRows]->id)
                    : QString();
    }
    // A missing window is asked for. A window that is held but has a gap is not, since the
    // document was not found when it was read, and asking at every drawing would not end.
    if (held == windows_.end() || !held->second.documents[row % windowRows]) {
        if (held == windows_.end())
            ask(window);
        // Until its document is read the row is drawn without its cells.
        return role == voidRole || role == incomeRole || role == hasAmountRole ||
                       role == vatShownRole || role == notRecoverableRole || role == rateShownRole
                   ? QVariant(false)
                   : QVariant(QString());
    }
    Window& rows = held->second;
    // Marks the window as just used, which keeps windows on screen from being the first to make
    // way in hold().
    rows.used = ++uses_;
    auto& cached = rows.cells[row % windowRows];
    // One drawing asks for many roles of the same row, so the texts are made together once and
    // kept as long as the window is.
    if (!cached)
        cached = LedgerTexts::rowCells(*model_, *rows.documents[row % windowRows]);
    const LedgerTexts::RowCells& cells = *cached;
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

// The names the view's delegates use for the roles. A new role needs an entry here and a case in
// data(), and a true-or-false one also a place among those drawn as false while unread.
QHash<int, QByteArray> LedgerRowsModel::roleNames() const {
    return {{documentIDRole, "documentID"},
            {numberRole, "number"},
            {dateRole, "date"},
            {vendorRole, "vendor"},
            {detailRole, "detail"},
            {originalRole, "original"},
            {baseRole, "base"},
            {vatRole, "vat"},
            {treatmentRole, "treatment"},
            {rateRole, "rate"},
            {incomeRole, "income"},
            {voidRole, "isVoid"},
            {hasAmountRole, "hasAmount"},
            {vatShownRole, "vatShown"},
            {notRecoverableRole, "notRecoverable"},
            {rateShownRole, "rateShown"},
            {lastRole, "last"}};
}

// The table ----------------------------------------------------------------

LedgerTable::LedgerTable(QObject* parent)
    : ModelPresenter({&AppModel::periodsChanged, &AppModel::selectedPeriodIDChanged,
                      &AppModel::revisionChanged, &AppModel::entityChanged, &AppModel::storeChanged,
                      &AppModel::reviewChanged, &LedgerFacet::ledgerSortChanged,
                      &AppModel::categoriesChanged},
                     parent) {
    // Heads, counts and cells are worded texts, so a change of language has to go through refresh
    // as well.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &LedgerTable::modelUpdated);
}

QString LedgerTable::sort() const {
    const LedgerSort order = model_ ? model_->ledger().ledgerSort() : LedgerSort::number;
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

// A text that is neither "date" nor "category" means the order by number. The order is written
// only when it differs, so choosing the present one again sets nothing in motion.
void LedgerTable::setSort(const QString& sort) {
    if (!model_)
        return;
    const LedgerSort order = sort == QStringLiteral("date")       ? LedgerSort::date
                             : sort == QStringLiteral("category") ? LedgerSort::category
                                                                  : LedgerSort::number;
    if (model_->ledger().ledgerSort() != order)
        model_->ledger().setLedgerSort(order);
}

void LedgerTable::open(const QString& documentID) {
    if (model_ && !documentID.isEmpty())
        model_->openDocument(documentID);
}

void LedgerTable::modelUpdated() {
    afterBurst([this] {
        refresh();
        Q_EMIT changed();
    });
}

// Compares what is wanted now with what is shown and what is being read, and starts only the reads
// that are lacking. It runs after many kinds of change, so a call that finds everything up to date
// must leave the rows as they are.
void LedgerTable::refresh() {
    const std::optional<Currency> base =
        model_ && model_->entity() ? std::optional(model_->entity()->baseCurrency) : std::nullopt;
    heads_ = LedgerTexts::columnHeads(base);
    baseCode_ = base ? QString::fromStdString(base->code()) : QString();
    // Without a model this is an empty iterator, which may not be compared or dereferenced; the
    // conditions below therefore test model_ first.
    const auto period =
        model_ ? std::find_if(model_->periods().begin(), model_->periods().end(),
                              [&](const PeriodRecord& p) {
                                  return QString::fromStdString(p.id) == model_->selectedPeriodID();
                              })
               : std::vector<PeriodRecord>::const_iterator();
    if (!model_ || period == model_->periods().end() || !model_->store()) {
        // Nothing to read: whatever is still being read is for another table.
        found_ = model_ && period != model_->periods().end();
        title_ = found_ ? model_->label(*period) : QString();
        countsLine_ = found_ ? LedgerTexts::countsLine(0, 0, baseCode_) : QString();
        figures_.clear();
        note_.clear();
        keys_.reset();
        keysFor_.reset();
        shown_.reset();
        firstShown_.reset();
        wantedOrder_.reset();
        // A key read that is still running sees the raised counter and stops. Replies of the other
        // reads find nothing wanted and are ignored.
        ++*keysWanted_;
        held_.reset();
        figuresFor_.reset();
        wantedFigures_.reset();
        readingKeys_ = readingFigures_ = false;
        approved_ = voids_ = 0;
        rows_.clear(model_);
        return;
    }
    AppModel& model = *model_;
    // Names what a read is about: the store, the period and the model's revision. After a reload
    // that raises the revision, the same period counts as unread.
    const ReadFor now{model.store().get(), period->id, model.revision()};
    OrderFor order;
    order.read = now;
    order.order = model.ledger().ledgerSort() == LedgerSort::date       ? EntryOrder::date
                  : model.ledger().ledgerSort() == LedgerSort::category ? EntryOrder::category
                                                                        : EntryOrder::number;
    // The word for entries without a category goes to the sorting along with the categories, so it
    // is part of what the order was made for.
    order.uncategorised = L("Uncategorised");
    order.categories = model.categories();
    pending_ = LedgerTexts::pending(model, *period);
    found_ = true;

    // While first rows are drawn for a newer choice, shown_ no longer says what is on screen.
    // Returning to that earlier order then takes the branch below and puts its rows back. If the
    // order is already wanted, neither branch runs and its read goes on.
    if (!firstShown_ && shown_ == order) {
        // Back to what is shown: a read for another choice is dropped.
        wantedOrder_.reset();
        readingKeys_ = false;
        ++*keysWanted_;
    } else if (wantedOrder_ != order) {
        wantedOrder_ = order;
        readingKeys_ = true;
        ++*keysWanted_;
        // The keys already held serve a new order of the same entries.
        std::shared_ptr<const LedgerKeys> keys = keysFor_ == now ? keys_ : nullptr;
        if (!keys) {
            // Reading every key of a large month takes a while: its first
            // rows come first, from the ledger's index alone, then its
            // counts beside the keys.
            askFirstRows(order, true);
        } else {
            // By day a large month's keys take a while to sort: its first
            // rows are where the day's index starts, drawn meanwhile.
            if (order.order == EntryOrder::date &&
                keys->keys.size() > static_cast<std::size_t>(LedgerRowsModel::windowRows)) {
                // Asked without the keys to follow, because the keys are already held and their
                // sorting starts right after this. Whichever reply comes second copes with the
                // other having come first.
                askFirstRows(order, false);
            }
            askKeys(order, std::move(keys));
        }
    }
    if (figuresFor_ == now) {
        wantedFigures_.reset();
        readingFigures_ = false;
    } else if (wantedFigures_ != now) {
        // Totals belong to the period and revision, not to the order: sorting the table anew
        // leaves figuresFor_ equal and reads nothing.
        wantedFigures_ = now;
        readingFigures_ = true;
        figuresAsked_ = false;
    }
    // The totals wait for the rows: read beside them they would slow them
    // down, and the rows are what the user looks at first; the totals' pass
    // over a large month then never runs beside the keys' either.
    if (!readingKeys_) {
        // While keys are being read this is skipped, and keysArrived asks for the totals instead.
        askFigures();
    }
    // The label, the number of pending documents and the language can change without any read.
    // Rows still drawn for another period keep their own texts until the new ones arrive.
    if (drawn() && drawn()->read.periodID == now.periodID) {
        writeTexts();
    }
}

// Reads one window of rows in the wanted order, to have something to draw early. A failure here
// shows nothing and does not hold up the keys.
void LedgerTable::askFirstRows(const OrderFor& order, bool keysAfter) {
    readOffMainThread(
        this,
        [store = model_->store(), order] {
            try {
                return std::optional(readLedgerFirstRows(*store, order.read.periodID, order.order,
                                                         order.categories, order.uncategorised,
                                                         LedgerRowsModel::windowRows));
            } catch (const std::exception&) {
                // The keys say what can be shown.
                return std::optional<std::vector<DocumentRecord>>();
            }
        },
        [this, order, keysAfter](std::optional<std::vector<DocumentRecord>> first) {
            if (first) {
                firstRowsArrived(order, std::move(*first));
            }
            // The keys' pass follows, rather than running beside the first
            // rows' and slowing them down.
            if (keysAfter && wantedOrder_ == order) {
                askKeys(order, nullptr);
            }
        });
}

// Reads the period's keys, or takes those given, sorts them and reads the first window's
// documents, all off the main thread. Passing the keys saves the pass over the period when only
// the order changed.
void LedgerTable::askKeys(const OrderFor& order, std::shared_ptr<const LedgerKeys> keys) {
    if (!model_ || !model_->store()) {
        return;
    }
    readOffMainThread(
        this,
        [store = model_->store(), order, keys, counter = keysWanted_,
         asked = keysWanted_->load()]() mutable {
            KeysRead read;
            try {
                // The callback lets a long read give up early: begun when the counter was 7, it
                // goes on while the counter is 7 and is dropped once refresh has made it 8. The
                // counter is shared with the reader, hence its atomic load.
                if (!keys) {
                    keys = std::make_shared<const LedgerKeys>(readLedgerKeys(
                        *store, order.read.periodID, [&] { return counter->load() == asked; }));
                }
                // Sorting yields positions and leaves the keys untouched, so the same keys can
                // serve another order later, even while this one is drawn.
                read.order =
                    ledgerOrder(keys->keys, order.order, order.categories, order.uncategorised);
                std::vector<std::string> first;
                for (std::size_t at = 0;
                     at < std::min<std::size_t>(read.order.size(), LedgerRowsModel::windowRows);
                     ++at) {
                    first.push_back(keys->keys[read.order[at]].id);
                }
                // Read here so that the rows appear filled when the table is reset, instead of
                // blank until the view asks.
                read.firstWindow = readLedgerDocuments(*store, first);
            } catch (const LedgerReadDropped&) {
                // Another order is wanted since; its own read answers.
                read.dropped = true;
            } catch (const std::exception&) {
                // As when the entries cannot be read: none.
                keys = std::make_shared<const LedgerKeys>();
                read.order.clear();
                read.firstWindow.clear();
            }
            read.keys = std::move(keys);
            return read;
        },
        [this, order](KeysRead read) {
            // A dropped read changes nothing: wantedOrder_ already stands for the later choice, or
            // for none.
            if (!read.dropped) {
                keysArrived(order, std::move(read));
            }
        });
}

// The order whose rows are on screen: first rows, when there are any, lie over the last complete
// table. Null before anything was shown.
const LedgerTable::OrderFor* LedgerTable::drawn() const {
    return firstShown_ ? &*firstShown_ : shown_ ? &*shown_ : nullptr;
}

void LedgerTable::firstRowsArrived(const OrderFor& wanted, std::vector<DocumentRecord> first) {
    // Also true when the keys came first, since keysArrived clears wantedOrder_; the complete rows
    // are then not replaced by the first ones.
    if (wantedOrder_ != wanted) {
        return;
    }
    if (!drawn() || drawn()->read.periodID != wanted.read.periodID) {
        if (figuresFor_ && figuresFor_->periodID != wanted.read.periodID) {
            // Another month's totals are not drawn under these rows.
            held_.reset();
            figuresFor_.reset();
        }
    }
    firstShown_ = wanted;
    // The keys held, when they are the period's, count it (a new order of
    // the same entries). Otherwise fewer rows than a window are the whole
    // period, and more are the first ones until the period is counted.
    const bool held = keys_ && keysFor_ == wanted.read;
    counted_ = held || first.size() < static_cast<std::size_t>(LedgerRowsModel::windowRows);
    approved_ = voids_ = 0;
    if (held) {
        approved_ = keys_->approved;
        voids_ = keys_->voids;
    } else {
        // Rejected entries in the ledger are its voids; all others read here count as approved.
        for (const DocumentRecord& document : first) {
            (document.status == DocumentRecord::Status::rejected ? voids_ : approved_) += 1;
        }
    }
    const auto shown = held ? static_cast<std::int64_t>(keys_->keys.size())
                            : static_cast<std::int64_t>(first.size());
    rows_.resetFirst(model_, shown, std::move(first));
    // A full window does not tell how many rows follow, so the period is counted by itself, beside
    // the keys' longer read.
    if (!counted_ && model_ && model_->store()) {
        readOffMainThread(
            this,
            [store = model_->store(), id = wanted.read.periodID] {
                try {
                    return std::optional(readLedgerCounts(*store, id));
                } catch (const std::exception&) {
                    // The keys' read counts them.
                    return std::optional<LedgerCounts>();
                }
            },
            [this, wanted](std::optional<LedgerCounts> counts) {
                if (counts) {
                    countsArrived(wanted, *counts);
                }
            });
    }
    writeTexts();
    Q_EMIT changed();
}

// Replaces the provisional number of rows by the period's full count, voids included, since they
// keep their rows in the table.
void LedgerTable::countsArrived(const OrderFor& wanted, LedgerCounts counts) {
    // Once the keys are held, they count the rows.
    if (wantedOrder_ != wanted || firstShown_ != wanted) {
        return;
    }
    counted_ = true;
    approved_ = counts.approved;
    voids_ = counts.voids;
    rows_.setFirstCount(counts.approved + counts.voids);
    writeTexts();
    Q_EMIT changed();
}

// Turns a finished key read into the complete table. First rows already drawn for the same order
// are kept through adopt; otherwise the rows are replaced, with the first window read alongside
// the keys.
void LedgerTable::keysArrived(const OrderFor& wanted, KeysRead read) {
    if (wantedOrder_ != wanted) {
        return;
    }
    wantedOrder_.reset();
    readingKeys_ = false;
    const bool firstDrawn = firstShown_ == wanted;
    // This points into firstShown_ or shown_, both changed below, so whether the period differs
    // has to be settled first.
    const OrderFor* before = drawn();
    const bool otherPeriod = !before || before->read.periodID != wanted.read.periodID;
    // Copied rather than moved: the table keeps the keys for the next change of order, and the
    // rows share them.
    keys_ = read.keys;
    keysFor_ = wanted.read;
    shown_ = wanted;
    firstShown_.reset();
    approved_ = keys_->approved;
    voids_ = keys_->voids;
    counted_ = true;
    if (otherPeriod && figuresFor_ && figuresFor_->periodID != wanted.read.periodID) {
        // Another month's totals are not drawn under these rows.
        held_.reset();
        figuresFor_.reset();
    }
    if (firstDrawn) {
        rows_.adopt(std::move(read.keys), std::move(read.order));
    } else {
        rows_.reset(model_, std::move(read.keys), std::move(read.order),
                    std::move(read.firstWindow));
    }
    writeTexts();
    // The totals held back by refresh while the keys were being read can start now.
    askFigures();
    Q_EMIT changed();
}

// Starts the totals' read at most once for what is wanted; refresh allows another by clearing
// figuresAsked_ when the period or revision changes.
void LedgerTable::askFigures() {
    if (!wantedFigures_ || figuresAsked_ || !model_ || !model_->store()) {
        return;
    }
    figuresAsked_ = true;
    const ReadFor wanted = *wantedFigures_;
    readOffMainThread(
        this,
        [store = model_->store(), id = wanted.periodID] { return readLedgerFigures(*store, id); },
        [this, wanted](LedgerFigures figures) { figuresArrived(wanted, std::move(figures)); });
}

void LedgerTable::figuresArrived(const ReadFor& wanted, LedgerFigures figures) {
    // The user has moved on or the model was reloaded; a later read answers for that.
    if (wantedFigures_ != wanted) {
        return;
    }
    wantedFigures_.reset();
    readingFigures_ = false;
    held_ = std::move(figures);
    figuresFor_ = wanted;
    // Totals that arrive before their period's rows are held, and written when the rows come.
    if (drawn() && drawn()->read.periodID == wanted.periodID) {
        writeTexts();
    }
    Q_EMIT changed();
}

// Writes the title, counts, totals and note for the period whose rows are drawn, which may still
// be the earlier one while a newly selected period is read.
void LedgerTable::writeTexts() {
    const OrderFor* shown = drawn();
    if (!model_ || !shown) {
        return;
    }
    const auto& periods = model_->periods();
    const auto period = std::find_if(periods.begin(), periods.end(), [&](const PeriodRecord& p) {
        return p.id == shown->read.periodID;
    });
    found_ = period != periods.end();
    title_ = found_ ? model_->label(*period) : QString();
    // Until the period is counted the line waits rather than tell a count
    // of the first rows.
    countsLine_ = counted_ ? LedgerTexts::countsLine(approved_, pending_, baseCode_) : QString();
    figures_.clear();
    note_.clear();
    // Only the period has to match, not the revision: after a reload the month's earlier totals
    // stay in view until the new ones arrive, rather than blinking out.
    if (!held_ || !held_->totals || !figuresFor_ || figuresFor_->periodID != shown->read.periodID) {
        return;
    }
    for (const LedgerTexts::Figure& figure :
         LedgerTexts::figures(*held_->totals, held_->outstanding)) {
        figures_.push_back(QVariantMap{
            {QStringLiteral("label"), figure.label},
            {QStringLiteral("amount"), figure.amount},
            {QStringLiteral("code"), figure.code},
            {QStringLiteral("under"), figure.under},
            {QStringLiteral("good"), figure.good},
        });
    }
    note_ = LedgerTexts::notInTotals(pending_, held_->supplements, voids_).join(QLatin1Char('\n'));
}

// The missing-rate sheet ---------------------------------------------------

RateSheetPresenter::RateSheetPresenter(QObject* parent)
    : ModelPresenter({&RatesFacet::ratePromptChanged, &AppModel::revisionChanged,
                      &AppModel::storeChanged, &AppModel::settingsChanged},
                     parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RateSheetPresenter::modelUpdated);
}

void RateSheetPresenter::modelUpdated() {
    // The prompt is copied, and the nearest rate and last attempt are looked up for it. Without a
    // prompt all three are emptied, so no text of an earlier sheet remains.
    prompt_ = model_ ? model_->rates().ratePrompt() : std::nullopt;
    nearest_ = prompt_ ? model_->rates().nearestRate(*prompt_) : std::nullopt;
    attempt_ = prompt_ ? model_->rates().lastRatesAttempt() : std::nullopt;
    Q_EMIT changed();
}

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

QString RateSheetPresenter::kicker() const {
    if (!prompt_)
        return {};
    return sheetText(
        L("Exchange rate · %@ → %@", {prompt_->currency.code(), prompt_->base.code()}));
}

QString RateSheetPresenter::title() const {
    if (!prompt_)
        return {};
    return sheetText(L("%@ on %@?", {prompt_->currency.code(), Format::longDate(prompt_->date)}));
}

QString RateSheetPresenter::explanation() const {
    if (!prompt_)
        return {};
    const std::string code = prompt_->currency.code();
    // Only a bank that answered without the rate says none is published.
    if (prompt_->lookup == RatePrompt::Lookup::failed) {
        // Words the lookup's own failure into the sentence, so that a bank which could not be
        // reached is not said to lack the rate.
        return sheetText(L("%@ Type the reference rate for that day once: it's kept for every %@ "
                           "document of the same day, and you can change it in Settings › Rates.",
                           {prompt_->lookupFailure.toStdString(), code},
                           "Rate sheet: the first %@ is why the download failed, a whole "
                           "sentence; the second a currency code"));
    }
    // A lookup not asked for although fetching is on does not stop here; it gets the general
    // sentence below.
    if (prompt_->lookup == RatePrompt::Lookup::notAsked && model_ &&
        !model_->settings().fetchRates) {
        return sheetText(L("Rates aren't fetched (Settings › Rates). Type the reference rate for "
                           "that day once: it's kept for every %@ document of the same day, and "
                           "you can change it in Settings › Rates.",
                           {code}));
    }
    // The base currency decides which bank's limits are the reason: the dirham goes with Bank
    // Al-Maghrib, any other base with the ECB. linkText and linkAddress choose by the same test,
    // so sentence and link name the same bank.
    const std::string reason = prompt_->base == Currency::mad()
                                   ? L("Bank Al-Maghrib's public page only shows the last two days")
                                   : L("the ECB doesn't publish this currency or day");
    return sheetText(L("No published rate covers it (%@). Type the reference rate for that day "
                       "once: it's kept for every %@ document of the same day, and you can change "
                       "it in Settings › Rates.",
                       {reason, code}));
}

QString RateSheetPresenter::lastFailure() const {
    // A bank that has just answered makes an earlier failure old news.
    if (!prompt_ || !attempt_ || !attempt_->failure ||
        prompt_->lookup == RatePrompt::Lookup::noRate)
        return {};
    const auto& clock = model_->services().clock;
    // The clock's present time goes along with that of the attempt, since the short form of a
    // moment depends on how it relates to now.
    return sheetText(
        L("Last failed fetch: %@.",
          {Moments::shortTime(attempt_->at, clock->now(), clock->calendar()).toStdString()},
          "Rate sheet: when the rates last failed to download, such as 21:04"));
}

QString RateSheetPresenter::valueLead() const {
    // The one is a number of the sentence, in the interface's digits.
    return prompt_ ? sheetText(Interface::digits(L("1 %@ =", {prompt_->currency.code()})))
                   : QString();
}

QString RateSheetPresenter::baseCode() const {
    return prompt_ ? QString::fromStdString(prompt_->base.code()) : QString();
}

QString RateSheetPresenter::placeholder() const {
    // Without a known rate of the pair no number is offered: one value fits
    // no two pairs, and a rate a hundred times off looks like a proposal.
    return startValue();
}

// The nearest known rate in the form it is shown, or empty when there is none. The placeholder
// gives the same text.
QString RateSheetPresenter::startValue() const {
    return nearest_ ? QString::fromStdString(RateText::shown(nearest_->value)) : QString();
}

QString RateSheetPresenter::nearestLine() const {
    if (!nearest_)
        return {};
    return sheetText(L("Nearest known: %@ on %@ (%@).",
                       {RateText::shown(nearest_->value), Format::longDate(nearest_->date),
                        sourceName(nearest_->source).toStdString()}));
}

QString RateSheetPresenter::linkText() const {
    return prompt_ && prompt_->base == Currency::mad()
               ? sheetText(L("Look it up on Bank Al-Maghrib's site"))
               : sheetText(L("Look it up on the ECB's site"));
}

QString RateSheetPresenter::linkAddress() const {
    return prompt_ && prompt_->base == Currency::mad()
               ? QString::fromUtf8(RateFetcher::bam.data(), RateFetcher::bam.size())
               : ecbRatesPage;
}

// The prompt remembers whether saving the rate should go on to approve the document, and the
// button says so beforehand.
QString RateSheetPresenter::saveTitle() const {
    return prompt_ && prompt_->approveAfter ? sheetText(L("Save and approve"))
                                            : sheetText(L("Save"));
}

// Returns the problem to show in the sheet, or an empty text when there is none, which is also the
// answer without a prompt.
QString RateSheetPresenter::save(const QString& value, bool onlyThisDocument) {
    if (!model_ || !prompt_)
        return {};
    // A copy, because a change of the prompt during the call can run modelUpdated, which replaces
    // prompt_.
    const RatePrompt prompt = *prompt_;
    const auto problem = model_->rates().saveRate(prompt, value, onlyThisDocument);
    return problem.value_or(QString());
}

void RateSheetPresenter::cancel() {
    // Asks the model rather than prompt_, and sets nothing when its prompt is already gone, so
    // closing the sheet after a save raises no further change.
    if (model_ && model_->rates().ratePrompt())
        model_->rates().setRatePrompt(std::nullopt);
}

void RateSheetPresenter::openLink() {
    QDesktopServices::openUrl(QUrl(linkAddress()));
}

} // namespace rz
