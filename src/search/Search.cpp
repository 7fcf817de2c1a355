#include "search/Search.h"

#include "records/Connection.h"
#include "records/Database.h"
#include "search/SearchText.h"
#include "store/Store.h"

namespace rz {

namespace {

constexpr std::string_view rankedWords =
    "JOIN (SELECT document_id, bm25(document_fts, 0.0, 10.0, 6.0, 10.0, 4.0, 1.0, 3.0) AS rank, "
    "snippet(document_fts, 5, '[', ']', '…', 12) AS snip FROM document_fts "
    "WHERE document_fts MATCH ?) t ON t.document_id = d.id";

// The business's conditions and their arguments, shared by listing and counting.
void searchConditions(const SearchQuery& query, const std::string& business,
                      std::vector<std::string>& conditions, Arguments& arguments) {
    conditions.emplace_back("d.entity_id = ?");
    arguments.emplace_back(business);
    for (const auto& clause : query.clauses) {
        conditions.push_back(clause.sql);
        for (const auto& argument : clause.arguments) {
            arguments.emplace_back(argument);
        }
    }
}

} // namespace

const std::vector<Search::Sort>& Search::allSorts() {
    static const std::vector<Sort> sorts{Sort::relevance, Sort::date, Sort::amount, Sort::vendor};
    return sorts;
}

std::string_view Search::rawValue(Sort sort) {
    switch (sort) {
    case Sort::relevance:
        return "relevance";
    case Sort::date:
        return "date";
    case Sort::amount:
        return "amount";
    case Sort::vendor:
        return "vendor";
    }
    return "relevance";
}

std::optional<Search::Sort> Search::sort(std::string_view raw) {
    for (const auto sort : allSorts()) {
        if (rawValue(sort) == raw) {
            return sort;
        }
    }
    return std::nullopt;
}

Search::Results Search::run(const SearchQuery& query, bool includeRejected, Sort sort,
                            std::int64_t maxHits) const {
    if (query.isEmpty()) {
        return {};
    }
    const std::string business = store_.activeEntityID().value_or("");
    return store_.writer().read([&](Connection& connection) {
        std::vector<std::string> conditions;
        Arguments arguments;
        searchConditions(query, business, conditions, arguments);
        std::string join;
        std::string columns = "d.id, NULL AS snippet";
        std::string relevance = "d.doc_date DESC, d.received_at DESC";
        if (query.match) {
            join = " " + std::string(rankedWords);
            columns = "d.id, t.snip AS snippet";
            relevance = "t.rank, d.doc_date DESC";
            arguments.insert(arguments.begin(), DatabaseValue(*query.match));
        }
        const Arguments countArguments = arguments;
        std::string order;
        switch (sort) {
        case Sort::relevance:
            if (query.exactNumber) {
                order = "(d.doc_number = ?) DESC, " + relevance;
                arguments.emplace_back(*query.exactNumber);
            } else {
                order = relevance;
            }
            break;
        case Sort::date:
            order = "d.doc_date DESC, d.received_at DESC";
            break;
        case Sort::amount:
            order = "coalesce(d.total_base_minor, d.total_minor) IS NULL, "
                    "coalesce(d.total_base_minor, d.total_minor) DESC, d.doc_date DESC, "
                    "d.received_at DESC";
            break;
        case Sort::vendor:
            order = "coalesce((SELECT v.name FROM vendor v WHERE v.id = d.vendor_id), "
                    "d.counterparty_name, '~') COLLATE NOCASE, d.doc_date DESC, d.received_at DESC";
            break;
        }
        auto rejectedConditions = conditions;
        rejectedConditions.emplace_back("d.status = 'rejected'");
        const bool leaveOutRejected = !includeRejected && !query.mentionsStatus;
        if (leaveOutRejected) {
            conditions.emplace_back("d.status != 'rejected'");
        }
        // The limit is a number of ours, written as digits: never typed text.
        const std::string statement = "SELECT " + columns + " FROM document d" + join + " WHERE " +
                                      SearchText::joined(conditions, " AND ") + " ORDER BY " +
                                      order + " LIMIT " +
                                      std::to_string(std::max<std::int64_t>(maxHits, 0));
        Results results;
        for (const auto& row : connection.fetchAll(statement, arguments)) {
            Hit hit{row.get<std::string>("id"), row.get<std::optional<std::string>>("snippet")};
            if (hit.snippet && hit.snippet->find('[') != std::string::npos) {
                std::replace(hit.snippet->begin(), hit.snippet->end(), '\n', ' ');
            } else {
                hit.snippet.reset();
            }
            results.hits.push_back(std::move(hit));
        }
        if (leaveOutRejected) {
            results.hiddenRejected =
                connection
                    .fetchValue<std::int64_t>("SELECT count(*) FROM document d" + join + " WHERE " +
                                                  SearchText::joined(rejectedConditions, " AND "),
                                              countArguments)
                    .value_or(0);
        }
        return results;
    });
}

std::int64_t Search::count(const SearchQuery& query, bool includeRejected) const {
    if (query.isEmpty()) {
        return 0;
    }
    const std::string business = store_.activeEntityID().value_or("");
    return store_.writer().read([&](Connection& connection) {
        std::vector<std::string> conditions;
        Arguments arguments;
        searchConditions(query, business, conditions, arguments);
        if (query.match) {
            conditions.emplace_back(
                "d.id IN (SELECT document_id FROM document_fts WHERE document_fts MATCH ?)");
            arguments.emplace_back(*query.match);
        }
        if (!includeRejected && !query.mentionsStatus) {
            conditions.emplace_back("d.status != 'rejected'");
        }
        return connection
            .fetchValue<std::int64_t>("SELECT count(*) FROM document d WHERE " +
                                          SearchText::joined(conditions, " AND "),
                                      arguments)
            .value_or(0);
    });
}

} // namespace rz
