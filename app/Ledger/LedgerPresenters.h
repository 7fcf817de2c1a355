#pragma once

#include "Ledger/LedgerTexts.h"
#include "model/LedgerReads.h"
#include "model/RatesFacet.h"
#include "theme/ModelPresenter.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace rz {

class AppModel;

// The ledger's period tree in the paper skin: its heading, the year, quarter
// and month rows, and the choice of a month.
class LedgerTree : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // [{kind ("year", "quarter", "month"), label, count, supplements,
    //   periodID, selected, locked}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit LedgerTree(QObject* parent = nullptr);

    QString heading() const;
    QVariantList rows() const;

    // A month row was clicked: it becomes the ledger's period.
    Q_INVOKABLE void choose(const QString& periodID);

private:
    void modelUpdated() override;
    QVariantList rows_;
};

// The entries of the shown period, one row each. The model holds every
// entry's light key in the table's order and the full documents of the rows
// near what the view draws: a row's document is read with its window on the
// worker pool the first time the view asks for it, and the row is filled in
// when it arrives. Cells are made only when a row is first drawn.
class LedgerRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        documentIDRole = Qt::UserRole + 1,
        numberRole,
        dateRole,
        vendorRole,
        detailRole,
        originalRole,
        baseRole,
        vatRole,
        treatmentRole,
        rateRole,
        incomeRole,
        voidRole,
        hasAmountRole,
        vatShownRole,
        notRecoverableRole,
        rateShownRole,
        lastRole,
    };
    // Rows read at once, and how many such windows are held at most.
    static constexpr int windowRows = 100;
    static constexpr std::size_t heldWindows = 12;

    explicit LedgerRowsModel(QObject* parent = nullptr);

    // The rows of `order` (positions into `keys`), with the documents of the
    // first window already read; any window still being read is dropped.
    void reset(const AppModel* model, std::shared_ptr<const LedgerKeys> keys,
               std::vector<std::uint32_t> order, std::vector<DocumentRecord> firstWindow);
    // `count` rows whose keys are still being read, the first ones the
    // documents given in the table's order: the others are drawn empty
    // until adopt() brings their keys.
    void resetFirst(const AppModel* model, std::int64_t count,
                    std::vector<DocumentRecord> firstWindow);
    // The count of the rows resetFirst() showed, once counted: rows are
    // added or taken away at the end, the ones drawn staying as they are.
    // Nothing changes once the keys are held.
    void setFirstCount(std::int64_t count);
    // The keys and order of the rows resetFirst() showed. When they list the
    // same rows the view keeps what it drew and the rows it asked for are
    // read; otherwise the rows are reset to them.
    void adopt(std::shared_ptr<const LedgerKeys> keys, std::vector<std::uint32_t> order);
    void clear(const AppModel* model);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Whether a window of rows is being read.
    bool reading() const { return !asked_.empty(); }
    // Writes every row's cells again, in the interface language and digits
    // now in force, from the documents it holds.
    void retext();

Q_SIGNALS:
    // Other rows replaced the ones shown (another month, order or reading):
    // the view goes back to the first row.
    void replaced();

public:
    // How many rows have their document held (tests: rows are read lazily).
    int heldRows() const;

private:
    struct Window {
        std::vector<std::optional<DocumentRecord>> documents;
        std::vector<std::optional<LedgerTexts::RowCells>> cells;
        std::uint64_t used = 0;
    };
    // Null while the keys are being read (resetFirst).
    const LedgerKey* keyAt(int row) const;
    // `rows`: the row count the window is held for, when not rowCount().
    void hold(int window, std::vector<std::optional<DocumentRecord>> documents,
              int rows = -1) const;
    // Makes `count` rows of the ones shown, `apply` setting what they show.
    void replace(int count, const std::function<void()>& apply);
    void ask(int window) const;

    const AppModel* model_ = nullptr;
    std::shared_ptr<Store> store_;
    std::shared_ptr<const LedgerKeys> keys_;
    std::vector<std::uint32_t> order_;
    int count_ = 0;
    mutable std::map<int, Window> windows_;
    mutable std::set<int> asked_;
    // Windows the view drew before their keys were read.
    mutable std::set<int> waiting_;
    mutable std::uint64_t uses_ = 0;
    // Bumped by each reset: a window read for earlier rows is dropped.
    std::uint64_t generation_ = 0;
};

// The ledger table of the selected period: its header, column heads, rows
// and totals strip, read again once after whatever changed in the model.
// The store is read on the worker pool: the entries' keys and order first
// (with the first rows), the totals beside them; the table shows what it
// had until an answer comes, and an answer for an earlier choice of month,
// order or revision is dropped.
class LedgerTable : public ModelPresenter {
    Q_OBJECT
    // Whether the selected period is among the business's periods.
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString countsLine READ countsLine NOTIFY changed)
    Q_PROPERTY(QStringList heads READ heads NOTIFY changed)
    // "number", "date" or "category".
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed)
    Q_PROPERTY(bool showsTotals READ showsTotals NOTIFY changed)
    // [{label, amount, code, under, good}]
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // Whether the entries or the totals of the period are being read.
    Q_PROPERTY(bool reading READ reading NOTIFY changed)

public:
    explicit LedgerTable(QObject* parent = nullptr);

    bool found() const { return found_; }
    QString title() const { return title_; }
    QString countsLine() const { return countsLine_; }
    QStringList heads() const { return heads_; }
    QString sort() const;
    QAbstractListModel* rows() { return &rows_; }
    int rowCount() const { return rows_.rowCount(); }
    bool showsTotals() const { return !figures_.isEmpty(); }
    QVariantList figures() const { return figures_; }
    QString note() const { return note_; }
    bool reading() const { return readingKeys_ || readingFigures_; }

    // Sets the order of the table; nothing is written when it is already so.
    Q_INVOKABLE void setSort(const QString& sort);
    // Opens an entry's document where it lies: in review or in the library.
    Q_INVOKABLE void open(const QString& documentID);

private:
    // What a read of the store was made for: an answer for anything else is
    // stale.
    struct ReadFor {
        const Store* store = nullptr;
        std::string periodID;
        qint64 revision = -1;
        bool operator==(const ReadFor&) const = default;
    };
    // What the rows were ordered for.
    struct OrderFor {
        ReadFor read;
        EntryOrder order = EntryOrder::number;
        std::string uncategorised;
        std::vector<CategoryRecord> categories;
        bool operator==(const OrderFor&) const = default;
    };
    struct KeysRead {
        std::shared_ptr<const LedgerKeys> keys;
        std::vector<std::uint32_t> order;
        std::vector<DocumentRecord> firstWindow;
        // Stopped for an order wanted since.
        bool dropped = false;
    };
    // What is drawn: the order the rows were last put in, whether by their
    // keys or by their first rows alone.
    const OrderFor* drawn() const;

    void modelUpdated() override;
    void refresh();
    // Reads the first rows of `order` from its index alone; then, when
    // `keysAfter`, the keys.
    void askFirstRows(const OrderFor& order, bool keysAfter);
    // Reads the keys of `order`'s month (unless given) and puts them in its
    // order, with the first window.
    void askKeys(const OrderFor& order, std::shared_ptr<const LedgerKeys> keys);
    void keysArrived(const OrderFor& wanted, KeysRead read);
    void firstRowsArrived(const OrderFor& wanted, std::vector<DocumentRecord> first);
    void countsArrived(const OrderFor& wanted, LedgerCounts counts);
    void figuresArrived(const ReadFor& wanted, LedgerFigures figures);
    // Starts reading the totals wanted, once.
    void askFigures();
    // The header line and the note from what is held.
    void writeTexts();

    LedgerRowsModel rows_;
    bool found_ = false;
    QString title_;
    QString countsLine_;
    QStringList heads_;
    QVariantList figures_;
    QString note_;
    std::int64_t pending_ = 0;
    QString baseCode_;

    // The period's keys and what they were read for; the order shown and
    // the order being read.
    std::shared_ptr<const LedgerKeys> keys_;
    std::optional<ReadFor> keysFor_;
    std::optional<OrderFor> shown_;
    // The first rows drawn while their keys are read, and their counts
    // once known.
    std::optional<OrderFor> firstShown_;
    std::int64_t approved_ = 0;
    std::int64_t voids_ = 0;
    bool counted_ = false;
    std::optional<OrderFor> wantedOrder_;
    bool readingKeys_ = false;
    // Bumped at each new order wanted: a keys' read begun before stops.
    std::shared_ptr<std::atomic<std::uint64_t>> keysWanted_ =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    // The totals and what they were read for.
    std::optional<LedgerFigures> held_;
    std::optional<ReadFor> figuresFor_;
    std::optional<ReadFor> wantedFigures_;
    bool figuresAsked_ = false;
    bool readingFigures_ = false;
};

// The missing-rate sheet's texts and its save, for the prompt the model holds.
class RateSheetPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The question asked: one sheet per document, currency and day.
    Q_PROPERTY(QString identity READ identity NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    // When the rates last failed to download; empty when they did not, or
    // when the bank has just answered.
    Q_PROPERTY(QString lastFailure READ lastFailure NOTIFY changed)
    Q_PROPERTY(QString valueLead READ valueLead NOTIFY changed)
    Q_PROPERTY(QString baseCode READ baseCode NOTIFY changed)
    // The nearest known rate's value, or empty when none is known.
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    // The value the field opens with: the nearest known rate's (units of the
    // base for one of the document's currency, as the interface writes
    // numbers), or empty.
    Q_PROPERTY(QString startValue READ startValue NOTIFY changed)
    // Empty when no rate of the pair is known.
    Q_PROPERTY(QString nearestLine READ nearestLine NOTIFY changed)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    Q_PROPERTY(QString linkAddress READ linkAddress NOTIFY changed)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY changed)

public:
    explicit RateSheetPresenter(QObject* parent = nullptr);

    bool shown() const { return prompt_.has_value(); }
    QString identity() const { return prompt_ ? prompt_->identity() : QString(); }
    QString kicker() const;
    QString title() const;
    QString explanation() const;
    QString lastFailure() const;
    QString valueLead() const;
    QString baseCode() const;
    QString placeholder() const;
    QString startValue() const;
    QString nearestLine() const;
    QString linkText() const;
    QString linkAddress() const;
    bool hasDocument() const { return prompt_ && prompt_->documentID.has_value(); }
    QString saveTitle() const;

    // Saves the typed rate; the sentence to show, empty on success (the
    // model has then closed the prompt).
    Q_INVOKABLE QString save(const QString& value, bool onlyThisDocument);
    // Closes the sheet without storing anything.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openLink();

    // The name of a rate's source as the sheet says it.
    static QString sourceName(ExchangeRate::Source source);

private:
    void modelUpdated() override;

    std::optional<RatePrompt> prompt_;
    std::optional<ExchangeRate> nearest_;
    std::optional<RatesFacet::RatesAttempt> attempt_;
};

} // namespace rz
