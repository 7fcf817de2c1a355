/*
 * Builds the short period list and the year, quarter and month tree from the model's periods and
 * their entry counts, and gives both to QML as lists of maps. The counts are cached per store,
 * business and revision, and read either in place or on a worker. `PeriodRows` rebuilds once after
 * a burst of model signals and again when a background read lands, and tells `changed` only if a
 * row differs. The tree is left unbuilt until something first reads it.
 */
#include "theme/PeriodTree.h"

#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/LedgerReads.h"

#include <algorithm>
#include <map>
#include <string>

namespace rz {

namespace {

struct HeldCounts {
    // Weak, so that the cache does not keep a closed store alive. Once the store is gone `lock()`
    // gives null, which cannot match the non-null store `entryCounts` has checked for.
    std::weak_ptr<Store> store;
    std::string entityID;
    qint64 revision = -1;
    std::map<std::string, EntryCounts> counts;

    // Reads the model's entity without a check, so the caller must have made sure there is one.
    bool holds(const AppModel& model) const {
        return store.lock() == model.store() && entityID == model.entity()->id &&
               revision == model.revision();
    }
};

// Every month's counts in one read: the tree and the sidebar draw them all
// at each change, and a month may hold many thousands of entries. They change
// only with a reload, so the counts of the last one are kept for every
// drawing until the next. Where the model reads in the background (the
// program), a reload's counts are read on the worker pool: until they land
// the last business's counts stand and `EntryCountsFeed::arrived` tells when
// to draw again. None without a store or when the read fails.
std::map<std::string, EntryCounts> entryCounts(const AppModel& model) {
    if (!model.store() || !model.entity()) {
        return {};
    }
    static HeldCounts held;
    if (held.holds(model)) {
        return held.counts;
    }
    if (!model.services().libraryInBackground) {
        try {
            held = HeldCounts{model.store(), model.entity()->id, model.revision(),
                              readEntryCounts(*model.store(), model.entity()->id)};
            return held.counts;
        } catch (const std::exception&) {
            // Forgets the older counts too, so the next call finds nothing held and tries the read
            // again.
            held = HeldCounts{};
            return {};
        }
    }
    // One read at a time per reload, however many presenters ask.
    static HeldCounts asked;
    // `asked` marks which read is under way and its own counts stay empty. It is set before the
    // read starts, so further calls for the same revision pass by.
    if (!asked.holds(model)) {
        asked = HeldCounts{model.store(), model.entity()->id, model.revision(), {}};
        // The read gets copies, not the model, which may move on meanwhile. The shared pointer
        // keeps the store alive until the read is done, and the reading function touches neither
        // `held` nor `asked`.
        const std::shared_ptr<Store> store = model.store();
        const std::string entityID = model.entity()->id;
        const qint64 revision = model.revision();
        readOffMainThread(
            &EntryCountsFeed::shared(),
            [store, entityID]() -> std::optional<std::map<std::string, EntryCounts>> {
                try {
                    return readEntryCounts(*store, entityID);
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            },
            [store, entityID, revision](std::optional<std::map<std::string, EntryCounts>> read) {
                // If revision 8 was asked for while the read of revision 7 ran, the result of 7 is
                // dropped here and does not overwrite newer counts.
                if (asked.store.lock() != store || asked.entityID != entityID ||
                    asked.revision != revision) {
                    return; // A later reload asked again: its read is the one drawn.
                }
                // A failed read is held as empty counts for this revision, so it is not repeated
                // at each drawing; the next revision reads anew.
                held = HeldCounts{store, entityID, revision,
                                  read ? std::move(*read) : std::map<std::string, EntryCounts>{}};
                Q_EMIT EntryCountsFeed::shared().arrived();
            });
    }
    // Another store or business shows no counts of the last one.
    const bool sameBusiness =
        held.store.lock() == model.store() && held.entityID == model.entity()->id;
    return sameBusiness ? held.counts : std::map<std::string, EntryCounts>{};
}

EntryCounts countsOf(const std::map<std::string, EntryCounts>& counts, const std::string& id) {
    // A period without counts is shown with zeros.
    const auto found = counts.find(id);
    return found == counts.end() ? EntryCounts{} : found->second;
}

QString periodTreeText(const std::string& text) {
    return QString::fromStdString(text);
}

// In English, 12 regular and 3 pending entries give "12 · open +3" for an open month and "12 +3"
// for a closed one; with none pending the last part is left off.
QString monthLineCount(bool open, std::int64_t regular, std::int64_t pending) {
    QString text = open ? periodTreeText(L("%lld · open", {static_cast<long long>(regular)}))
                        : QString::fromStdString(Format::count(regular));
    if (pending > 0) {
        text += QStringLiteral(" +") + QString::fromStdString(Format::count(pending));
    }
    return text;
}

} // namespace

// First in the order given, with no sorting here. The result is a copy and does not depend on the
// vector afterwards.
std::optional<PeriodRecord> firstOpenPeriod(const std::vector<PeriodRecord>& periods) {
    const auto open = std::find_if(periods.begin(), periods.end(), [](const PeriodRecord& p) {
        return p.status == PeriodRecord::Status::open;
    });
    if (open == periods.end()) {
        return std::nullopt;
    }
    return *open;
}

std::vector<PeriodListRow> periodListRows(AppModel& model) {
    std::vector<PeriodListRow> rows;
    const auto counts = entryCounts(model);
    for (const PeriodRecord& period : model.periods()) {
        // The list shows at most four periods, the first ones in the model's order. Unlike the
        // tree it takes periods of any kind.
        if (rows.size() == 4) {
            break;
        }
        const QString id = QString::fromStdString(period.id);
        QString count;
        if (period.status == PeriodRecord::Status::open) {
            // The list counts `entries`, while the tree's month lines show `regular` with the
            // pending supplements beside it.
            const auto entries = static_cast<long long>(countsOf(counts, period.id).entries);
            count = periodTreeText(L("%lld · open", {entries}));
        } else {
            const std::int64_t pending = countsOf(counts, period.id).pendingSupplements;
            count = pending == 0
                        ? periodTreeText(L("closed"))
                        : periodTreeText(L("closed · +%lld", {static_cast<long long>(pending)}));
        }
        rows.push_back({id, model.label(period), count});
    }
    return rows;
}

std::vector<PeriodTreeLine> periodTreeLines(AppModel& model) {
    struct Month {
        // Borrowed from the model's periods, so the lines must be finished before those change.
        const PeriodRecord* period;
        std::int64_t regular;
    };
    // year → quarter → months, each ordered newest first below.
    std::map<std::int64_t, std::map<std::int64_t, std::vector<Month>>, std::greater<>> years;
    const auto counts = entryCounts(model);
    for (const PeriodRecord& period : model.periods()) {
        if (period.kind != PeriodRecord::Kind::month) {
            continue;
        }
        // Whole-number division: May gives (5 - 1) / 3 + 1 = 2 and December (12 - 1) / 3 + 1 = 4.
        const std::int64_t quarter = (period.startDate.month() - 1) / 3 + 1;
        years[period.startDate.year()][quarter].push_back(
            {&period, countsOf(counts, period.id).regular});
    }

    std::vector<PeriodTreeLine> lines;
    for (auto& [year, quarters] : years) {
        // One open month is enough for the year to read "open" with no total; the sum appears only
        // once all its months are closed.
        bool anyOpen = false;
        std::int64_t yearCount = 0;
        for (const auto& [quarter, months] : quarters) {
            for (const Month& month : months) {
                anyOpen = anyOpen || month.period->status == PeriodRecord::Status::open;
                yearCount += month.regular;
            }
        }
        PeriodTreeLine yearLine;
        yearLine.kind = PeriodTreeLine::Kind::year;
        yearLine.label = QString::fromStdString(Format::year(year));
        yearLine.count =
            anyOpen ? periodTreeText(L("open"))
                    : periodTreeText(L("%lld · closed", {static_cast<long long>(yearCount)}));
        yearLine.indent = 10;
        yearLine.bold = true;
        lines.push_back(yearLine);

        // The years' map is ordered newest first, but the quarters' map runs from 1 to 4 and so is
        // walked backwards.
        for (auto quarter = quarters.rbegin(); quarter != quarters.rend(); ++quarter) {
            std::vector<Month>& months = quarter->second;
            // Stable, so periods that start in the same month keep the model's order.
            std::stable_sort(months.begin(), months.end(), [](const Month& a, const Month& b) {
                return a.period->startDate.month() > b.period->startDate.month();
            });
            // Open months are counted in as well, so a quarter shows a total even where its year
            // only says "open".
            std::int64_t quarterCount = 0;
            for (const Month& month : months) {
                quarterCount += month.regular;
            }
            PeriodTreeLine quarterLine;
            quarterLine.kind = PeriodTreeLine::Kind::quarter;
            quarterLine.label =
                periodTreeText(L("Q%lld", {static_cast<long long>(quarter->first)}));
            quarterLine.count = QString::fromStdString(Format::count(quarterCount));
            quarterLine.indent = 22;
            lines.push_back(quarterLine);

            for (const Month& month : months) {
                const PeriodRecord& period = *month.period;
                const QString id = QString::fromStdString(period.id);
                const bool open = period.status == PeriodRecord::Status::open;
                PeriodTreeLine monthLine;
                monthLine.kind = PeriodTreeLine::Kind::month;
                monthLine.label = periodTreeText(Format::monthName(period.startDate.month()));
                monthLine.count = monthLineCount(open, month.regular,
                                                 countsOf(counts, period.id).pendingSupplements);
                monthLine.indent = 24;
                monthLine.periodID = id;
                // The selection is part of the line, which is why the rows must be rebuilt when
                // the selected period changes.
                monthLine.selected = model.selectedPeriodID() == id;
                monthLine.locked = !open;
                lines.push_back(monthLine);
            }
        }
    }
    return lines;
}

void choosePeriodFromList(AppModel& model, const QString& periodID) {
    // The period is selected first, so the ledger is already on it when the section changes. A
    // choice in the tree leaves the section alone.
    model.setSelectedPeriodID(periodID);
    model.setSection(Section::ledger);
}

void choosePeriodInTree(AppModel& model, const QString& periodID) {
    model.setSelectedPeriodID(periodID);
}

PeriodRows::PeriodRows(QObject* parent)
    : ModelPresenter({&AppModel::periodsChanged, &AppModel::selectedPeriodIDChanged,
                      &AppModel::sectionChanged, &AppModel::revisionChanged},
                     parent) {
    // Goes straight to `refresh`: the counts land once per read, so there is no burst to wait for.
    connect(&EntryCountsFeed::shared(), &EntryCountsFeed::arrived, this, &PeriodRows::refresh);
}

// Replaces the base's immediate `changed`; `refresh` tells it later, and only if something
// differs.
void PeriodRows::modelUpdated() {
    afterBurst([this] { refresh(); });
}

void PeriodRows::refresh() {
    // Drops a refresh still queued, since this one reads the same state now.
    burstAnswered();
    QVariantList list = listNow();
    // Until the tree has been read once it stays empty, which spares the work where only the list
    // is shown.
    QVariantList tree = treeAsked_ ? treeNow() : QVariantList();
    if (list == list_ && tree == tree_) {
        return;
    }
    list_ = std::move(list);
    tree_ = std::move(tree);
    Q_EMIT changed();
}

// The first read builds the tree and returns it without telling `changed`, as the reader gets the
// fresh value. From then on `refresh` keeps it up to date and reads cost nothing.
const QVariantList& PeriodRows::tree() const {
    if (!treeAsked_) {
        treeAsked_ = true;
        tree_ = treeNow();
    }
    return tree_;
}

// One feed for the process, so a single background read reaches every `PeriodRows`.
EntryCountsFeed& EntryCountsFeed::shared() {
    static EntryCountsFeed feed;
    return feed;
}

QVariantList PeriodRows::listNow() const {
    QVariantList rows;
    if (!model_) {
        return rows;
    }
    for (const PeriodListRow& row : periodListRows(*model_)) {
        rows.push_back(QVariantMap{
            {QStringLiteral("periodID"), row.periodID},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("count"), row.count},
        });
    }
    return rows;
}

QVariantList PeriodRows::treeNow() const {
    QVariantList rows;
    if (!model_) {
        return rows;
    }
    for (const PeriodTreeLine& line : periodTreeLines(*model_)) {
        // QML gets the kind as a word, so these three words must match what it compares with.
        const QString kind = line.kind == PeriodTreeLine::Kind::year ? QStringLiteral("year")
                             : line.kind == PeriodTreeLine::Kind::quarter
                                 ? QStringLiteral("quarter")
                                 : QStringLiteral("month");
        rows.push_back(QVariantMap{
            {QStringLiteral("kind"), kind},
            {QStringLiteral("label"), line.label},
            {QStringLiteral("count"), line.count},
            {QStringLiteral("indent"), line.indent},
            {QStringLiteral("bold"), line.bold},
            {QStringLiteral("periodID"), line.periodID},
            {QStringLiteral("selected"), line.selected},
            {QStringLiteral("locked"), line.locked},
        });
    }
    return rows;
}

void PeriodRows::chooseListed(const QString& periodID) {
    // Without a model, or after it was destroyed, the choice is ignored.
    if (model_) {
        choosePeriodFromList(*model_, periodID);
    }
}

void PeriodRows::chooseInTree(const QString& periodID) {
    if (model_) {
        choosePeriodInTree(*model_, periodID);
    }
}

} // namespace rz
