#include "income/PeriodTotals.h"

#include "income/Income.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>

namespace rz {
namespace {

// A category line while totals are gathered, with where its first document
// stood in the list given.
struct GatheredLine {
    CategoryTotal total;
    // Where its category stands in the list given; past the end without one.
    std::size_t position;
    std::size_t firstDocument;
};

} // namespace

PeriodTotals PeriodTotals::compute(const std::vector<DocumentRecord>& docs,
                                   const std::vector<CategoryRecord>& categories, Currency base) {
    PeriodTotals totals{base, {}, AmountLine::empty(base), AmountLine::empty(base), 0};
    // Keyed by the category id as stored on the documents: a stale id gets a
    // line of its own, apart from documents without any.
    std::map<std::optional<std::string>, GatheredLine> lines;
    for (std::size_t index = 0; index < docs.size(); ++index) {
        const DocumentRecord& document = docs[index];
        if (document.status == DocumentRecord::Status::rejected && document.ledgerNo) {
            totals.voidCount += 1;
        }
        if (document.status != DocumentRecord::Status::approved) {
            continue;
        }
        auto found = lines.find(document.categoryId);
        if (found == lines.end()) {
            const auto category = document.categoryId
                                      ? std::find_if(categories.begin(), categories.end(),
                                                     [&](const CategoryRecord& entry) {
                                                         return entry.id == *document.categoryId;
                                                     })
                                      : categories.end();
            CategoryTotal line =
                category != categories.end()
                    ? CategoryTotal{category->id, category->name, category->kind,
                                    AmountLine::empty(base)}
                    : CategoryTotal{std::nullopt, "Uncategorised", CategoryRecord::Kind::expense,
                                    AmountLine::empty(base)};
            const auto position = category != categories.end()
                                      ? static_cast<std::size_t>(category - categories.begin())
                                      : std::numeric_limits<std::size_t>::max();
            found =
                lines.emplace(document.categoryId, GatheredLine{std::move(line), position, index})
                    .first;
        }
        CategoryTotal& line = found->second.total;
        line.line.add(document);
        (line.kind == CategoryRecord::Kind::income ? totals.income : totals.expenses).add(document);
    }

    std::vector<GatheredLine> ordered;
    for (auto& [key, line] : lines) {
        ordered.push_back(std::move(line));
    }
    // Lines without a category all come last; among them the name, then the
    // first document decides, so the same documents always give the same
    // order (workbooks and cover sheets are compared by people).
    std::sort(ordered.begin(), ordered.end(), [](const GatheredLine& a, const GatheredLine& b) {
        if (a.position != b.position) {
            return a.position < b.position;
        }
        if (a.total.name != b.total.name) {
            return a.total.name < b.total.name;
        }
        return a.firstDocument < b.firstDocument;
    });
    for (auto& line : ordered) {
        totals.categories.push_back(std::move(line.total));
    }
    return totals;
}

PeriodTotals PeriodTotals::ofPeriod(Store& store, std::string_view periodId) {
    return store.writer().read([&](Connection& connection) {
        const auto period = Record::fetchOne<PeriodRecord>(connection, {std::string(periodId)});
        if (!period) {
            throw Income::Failure::periodNotFound();
        }
        const auto entity = Record::fetchOne<EntityRecord>(connection, {period->entityId});
        if (!entity) {
            throw Income::Failure::businessNotFound();
        }
        // In ledger order, so that lines keyed by their first document come
        // out the same on every call.
        const auto docs = Record::fetchAll<DocumentRecord>(
            connection, {.where = "period_id = ? AND ledger_no IS NOT NULL",
                         .arguments = {period->id},
                         .orderBy = "ledger_no, id"});
        const auto categories = Record::fetchAll<CategoryRecord>(
            connection, {.where = "entity_id = ?",
                         .arguments = {entity->id},
                         .orderBy = "sort_order ASC, name COLLATE BINARY ASC"});
        return compute(docs, categories, entity->baseCurrency);
    });
}

} // namespace rz
