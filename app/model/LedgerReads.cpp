#include "model/LedgerReads.h"

#include "income/AmountLine.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerOrderFunction.h"
#include "records/Connection.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/Schema.h"
#include "store/Store.h"

#include <QString>
#include <malloc.h>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>

namespace rz {

namespace {

// How many ids one read of documents asks for at once.
constexpr std::size_t idsPerRead = 400;

bool isSupplement(const std::string& ledgerNo) {
    return ledgerNo.find("-S") != std::string::npos;
}

// A pass over a large month's rows fills the reader's page cache with pages
// no other screen asks for, and the worker's heap with rows it has freed:
// both are handed back, so the month does not keep the memory of its read.
void releaseScan(Connection& db) {
    db.execute("PRAGMA shrink_memory");
}

// While a pass reads a whole large month once, the reader's page cache is
// held small: the pages are not read again, and several such passes (keys,
// totals, another month's) may run at once on different readers, each of
// which would otherwise fill a cache of its own. The store's cache comes
// back afterwards, and the pages read are handed back.
class PassCache {
public:
    explicit PassCache(Connection& db) : db_(db) {
        db_.execute("PRAGMA cache_size = -" + std::to_string(passCacheKiB));
    }
    ~PassCache() {
        try {
            db_.execute("PRAGMA cache_size = -" + std::to_string(Store::pageCacheKiB));
            releaseScan(db_);
        } catch (const std::exception&) {
            // The reader keeps the small cache; nothing read depends on it.
        }
    }
    PassCache(const PassCache&) = delete;
    PassCache& operator=(const PassCache&) = delete;

private:
    static constexpr int passCacheKiB = 2048;
    Connection& db_;
};

std::string canonical(const std::string& name) {
    // Names compare by their scalars once canonically composed, so a name
    // typed with combining accents sorts where its composed form does.
    return QString::fromStdString(name).normalized(QString::NormalizationForm_C).toStdString();
}

// The documents of `ids` inside the caller's read, in the order given.
std::vector<DocumentRecord> documentsByID(Connection& db, const std::vector<std::string>& ids) {
    std::map<std::string, DocumentRecord> found;
    for (std::size_t from = 0; from < ids.size(); from += idsPerRead) {
        const std::size_t to = std::min(ids.size(), from + idsPerRead);
        std::string marks;
        Arguments arguments;
        for (std::size_t at = from; at < to; ++at) {
            marks += at == from ? "?" : ", ?";
            arguments.emplace_back(ids[at]);
        }
        for (auto& document : Record::fetchAll<DocumentRecord>(
                 db, {.where = "id IN (" + marks + ")", .arguments = std::move(arguments)})) {
            std::string id = document.id;
            found.emplace(std::move(id), std::move(document));
        }
    }
    std::vector<DocumentRecord> documents;
    documents.reserve(found.size());
    for (const std::string& id : ids) {
        if (const auto document = found.find(id); document != found.end()) {
            documents.push_back(std::move(document->second));
        }
    }
    return documents;
}

// A period's entries, as every read of the table selects them.
constexpr std::string_view entryCondition =
    "period_id = ? AND ledger_no IS NOT NULL AND status IN (?, ?)";

std::string entriesOf() {
    return "FROM document WHERE " + std::string(entryCondition);
}

Arguments entryArguments(const std::string& periodID) {
    return {periodID, std::string(toRaw(DocumentRecord::Status::approved)),
            std::string(toRaw(DocumentRecord::Status::rejected))};
}

} // namespace

std::vector<DocumentRecord> readLedgerFirstRows(Store& store, const std::string& periodID,
                                                EntryOrder order,
                                                const std::vector<CategoryRecord>& categories,
                                                const std::string& uncategorised,
                                                std::size_t limit) {
    // The ledger's order, rowid breaking ties as the keys' order does.
    const std::string ledgerOrderBy = std::string(Schema::ledgerNumberIsSupplement) + ", " +
                                      std::string(Schema::ledgerNumberSequence) + ", rowid";
    if (order != EntryOrder::category) {
        // Both orders have an index of their own: the first rows are where
        // it starts. By day, ties fall to the number's text and then to the
        // ledger's order, as in ledgerOrder.
        return store.writer().read([&](Connection& db) {
            return Record::fetchAll<DocumentRecord>(
                db, {.where = std::string(entryCondition),
                     .arguments = entryArguments(periodID),
                     .orderBy = order == EntryOrder::date
                                    ? "coalesce(doc_date, ''), ledger_no, " + ledgerOrderBy
                                    : ledgerOrderBy,
                     .limit = static_cast<std::int64_t>(limit)});
        });
    }
    // By category, read whole (no index knows the names' order): each
    // category's place among the names sorted, equal names sharing one, any
    // other category (or none) taking the place of `uncategorised`; ties as
    // by day.
    std::vector<std::string> names{canonical(uncategorised)};
    for (const CategoryRecord& category : categories) {
        names.push_back(canonical(category.name));
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto place = [&](const std::string& name) {
        return std::to_string(std::lower_bound(sorted.begin(), sorted.end(), name) -
                              sorted.begin());
    };
    Arguments arguments = entryArguments(periodID);
    std::string rank = "CASE";
    for (std::size_t at = 0; at < categories.size(); ++at) {
        rank += " WHEN category_id = ? THEN " + place(names[at + 1]);
        arguments.emplace_back(categories[at].id);
    }
    rank += " ELSE " + place(names.front()) + " END";
    const std::string orderBy = rank + ", ledger_no, ledger_order(ledger_no), rowid";
    arguments.emplace_back(static_cast<std::int64_t>(limit));
    return store.writer().read([&](Connection& db) {
        registerLedgerOrder(db);
        std::vector<std::string> ids;
        db.forEachRow("SELECT id " + entriesOf() + " ORDER BY " + orderBy + " LIMIT ?", arguments,
                      [&](const Row& row) { ids.push_back(row.get<std::string>(0)); });
        return documentsByID(db, ids);
    });
}

LedgerCounts readLedgerCounts(Store& store, const std::string& periodID) {
    return store.writer().read([&](Connection& db) {
        // A pass over the whole month's index, like the keys' beside it.
        const PassCache pass(db);
        LedgerCounts counts;
        // The status compared in the select list comes before the month's
        // own arguments.
        Arguments arguments{std::string(toRaw(DocumentRecord::Status::rejected))};
        for (DatabaseValue& value : entryArguments(periodID)) {
            arguments.push_back(std::move(value));
        }
        db.forEachRow("SELECT status = ?, count(*) " + entriesOf() + " GROUP BY status",
                      arguments, [&](const Row& row) {
                          (row.get<std::int64_t>(0) ? counts.voids : counts.approved) +=
                              row.get<std::int64_t>(1);
                      });
        return counts;
    });
}

LedgerKeys readLedgerKeys(Store& store, const std::string& periodID,
                          const std::function<bool()>& wanted) {
    // How many entries are read between two questions whether the read is
    // still wanted.
    constexpr std::size_t askEvery = 4096;
    LedgerKeys result;
    store.writer().read([&](Connection& db) {
        const PassCache pass(db);
        db.forEachRow(
            "SELECT id, ledger_no, doc_date, category_id, status FROM document "
            "WHERE period_id = ? AND ledger_no IS NOT NULL AND status IN (?, ?) ORDER BY rowid",
            {periodID, std::string(toRaw(DocumentRecord::Status::approved)),
             std::string(toRaw(DocumentRecord::Status::rejected))},
            [&](const Row& row) {
                if (wanted && result.keys.size() % askEvery == 0 && !wanted()) {
                    throw LedgerReadDropped();
                }
                LedgerKey key;
                key.id = row.get<std::string>(0);
                key.ledgerNo = row.get<std::string>(1);
                key.day = row.get<std::optional<std::string>>(2).value_or(std::string());
                key.categoryId = row.get<std::optional<std::string>>(3);
                key.isVoid = row.get<std::string>(4) == toRaw(DocumentRecord::Status::rejected);
                (key.isVoid ? result.voids : result.approved) += 1;
                result.keys.push_back(std::move(key));
            });
    });
    // Each number is read once, not at every comparison.
    std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::uint32_t>> order;
    order.reserve(result.keys.size());
    for (std::uint32_t at = 0; at < result.keys.size(); ++at) {
        order.emplace_back(Ledger::sortKey(result.keys[at].ledgerNo), at);
    }
    // Ties keep the order read: the pair's second member breaks them.
    std::sort(order.begin(), order.end());
    std::vector<LedgerKey> sorted;
    sorted.reserve(result.keys.size());
    for (const auto& [key, at] : order) {
        sorted.push_back(std::move(result.keys[at]));
    }
    result.keys = std::move(sorted);
    malloc_trim(0);
    return result;
}

std::vector<std::uint32_t> ledgerOrder(const std::vector<LedgerKey>& keys, EntryOrder order,
                                       const std::vector<CategoryRecord>& categories,
                                       const std::string& uncategorised) {
    std::vector<std::uint32_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0U);
    if (order == EntryOrder::number) {
        return positions;
    }
    std::vector<std::string> sortKeys;
    sortKeys.reserve(keys.size());
    if (order == EntryOrder::date) {
        for (const LedgerKey& key : keys) {
            sortKeys.push_back(key.day);
        }
    } else {
        std::map<std::string, std::string> names;
        for (const CategoryRecord& category : categories) {
            names.emplace(category.id, canonical(category.name));
        }
        const std::string none = canonical(uncategorised);
        for (const LedgerKey& key : keys) {
            const auto found = key.categoryId ? names.find(*key.categoryId) : names.end();
            sortKeys.push_back(found == names.end() ? none : found->second);
        }
    }
    // Sorted as one contiguous run of (key, number, position): ties on both
    // keep the ledger's order through the position.
    std::vector<std::tuple<std::string_view, std::string_view, std::uint32_t>> keyed;
    keyed.reserve(keys.size());
    for (std::uint32_t at = 0; at < keys.size(); ++at) {
        keyed.emplace_back(sortKeys[at], keys[at].ledgerNo, at);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t at = 0; at < keyed.size(); ++at) {
        positions[at] = std::get<2>(keyed[at]);
    }
    return positions;
}

std::vector<DocumentRecord> readLedgerDocuments(Store& store,
                                                const std::vector<std::string>& ids) {
    return store.writer().read([&](Connection& db) { return documentsByID(db, ids); });
}

LedgerFigures readLedgerFigures(Store& store, const std::string& periodID, std::int64_t slice) {
    LedgerFigures figures;
    try {
        figures.totals = store.writer().read([&](Connection& db) -> std::optional<PeriodTotals> {
            const auto period = Record::fetchOne<PeriodRecord>(db, {periodID});
            const auto entity =
                period ? Record::fetchOne<EntityRecord>(db, {period->entityId}) : std::nullopt;
            if (!entity) {
                return std::nullopt;
            }
            const PassCache pass(db);
            const Currency base = entity->baseCurrency;
            const auto categories = Record::fetchAll<CategoryRecord>(
                db, {.where = "entity_id = ?", .arguments = {entity->id}});
            PeriodTotals totals{base, {}, AmountLine::empty(base), AmountLine::empty(base), 0};
            // Slices are runs of row ids, which the period's index holds in
            // order: each slice is one range of it, whatever the period holds.
            std::vector<std::int64_t> rows;
            db.forEachRow("SELECT rowid FROM document WHERE period_id = ? AND ledger_no IS NOT "
                          "NULL ORDER BY rowid",
                          {periodID}, [&](const Row& row) { rows.push_back(row.get<std::int64_t>(0)); });
            const auto step = static_cast<std::size_t>(std::max<std::int64_t>(slice, 1));
            for (std::size_t from = 0; from < rows.size(); from += step) {
                const std::size_t to = std::min(rows.size(), from + step) - 1;
                const auto documents = Record::fetchAll<DocumentRecord>(
                    db, {.where = "period_id = ? AND ledger_no IS NOT NULL AND rowid BETWEEN ? "
                                  "AND ?",
                         .arguments = {periodID, rows[from], rows[to]}});
                for (const DocumentRecord& document : documents) {
                    if (document.status == DocumentRecord::Status::rejected) {
                        totals.voidCount += 1;
                    }
                    if ((document.status == DocumentRecord::Status::approved ||
                         document.status == DocumentRecord::Status::rejected) &&
                        isSupplement(*document.ledgerNo)) {
                        figures.supplements.push_back(document);
                    }
                    if (document.status != DocumentRecord::Status::approved) {
                        continue;
                    }
                    const auto category =
                        document.categoryId
                            ? std::find_if(categories.begin(), categories.end(),
                                           [&](const CategoryRecord& c) {
                                               return c.id == *document.categoryId;
                                           })
                            : categories.end();
                    const bool income = category != categories.end() &&
                                        category->kind == CategoryRecord::Kind::income;
                    (income ? totals.income : totals.expenses).add(document);
                }
            }
            return totals;
        });
    } catch (const std::exception&) {
        // The strip is left out, as without a store.
        figures.totals.reset();
        figures.supplements.clear();
    }
    std::stable_sort(figures.supplements.begin(), figures.supplements.end(),
                     [](const DocumentRecord& a, const DocumentRecord& b) {
                         return Ledger::sortKey(*a.ledgerNo) < Ledger::sortKey(*b.ledgerNo);
                     });
    malloc_trim(0);
    if (figures.totals) {
        try {
            figures.outstanding = Income(store).outstanding(periodID);
        } catch (const std::exception&) {
            figures.outstanding.reset();
        }
    }
    return figures;
}

std::map<std::string, EntryCounts> readEntryCounts(Store& store, const std::string& entityID) {
    std::map<std::string, EntryCounts> counts;
    store.writer().read([&](Connection& db) {
        db.forEachRow(
            "SELECT period_id, count(*), "
            "coalesce(sum(instr(ledger_no, '-S') = 0), 0), "
            "coalesce(sum(instr(ledger_no, '-S') > 0 AND NOT frozen), 0) "
            "FROM document WHERE ledger_no IS NOT NULL AND status IN (?, ?) "
            "AND period_id IN (SELECT id FROM period WHERE entity_id = ?) GROUP BY period_id",
            {std::string(toRaw(DocumentRecord::Status::approved)),
             std::string(toRaw(DocumentRecord::Status::rejected)), entityID},
            [&](const Row& row) {
                counts[row.get<std::string>(0)] = EntryCounts{
                    row.get<std::int64_t>(1), row.get<std::int64_t>(2), row.get<std::int64_t>(3)};
            });
    });
    return counts;
}

} // namespace rz
