#include "search/Search.h"

#include "records/Connection.h"
#include "records/Database.h"
#include "search/SearchText.h"
#include "store/Store.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace rz {

namespace {

// Rowids as a JSON array, for json_each.
std::string jsonList(const std::vector<std::int64_t>& rowids) {
    std::string list = "[";
    for (const auto rowid : rowids) {
        if (list.size() > 1) {
            list += ',';
        }
        list += std::to_string(rowid);
    }
    return list + ']';
}

// The highlighted stretch of each hit's text. The index is scanned once in
// its own order and only the hits' rows are highlighted: the rowid test is
// kept out of the index's own constraints (the unary "+"), since a rowid
// handed to it would set up the whole match again for every hit.
void attachSnippets(Connection& connection, const std::string& match,
                    const std::vector<std::int64_t>& rowids, std::vector<Search::Hit>& hits) {
    const std::string list = jsonList(rowids);
    std::unordered_map<std::int64_t, std::string> snippets;
    connection.forEachRowView("SELECT rowid, snippet(document_fts, 5, '[', ']', '…', 12) "
                              "FROM document_fts WHERE document_fts MATCH ? "
                              "AND +rowid IN (SELECT value FROM json_each(?))",
                              {match, list}, [&](const RowView& row) {
                                  if (!row.isNull(1)) {
                                      snippets.emplace(row.integer(0), std::string(row.text(1)));
                                  }
                                  return true;
                              });
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const auto found = snippets.find(rowids[i]);
        if (found == snippets.end() || found->second.find('[') == std::string::npos) {
            continue;
        }
        hits[i].snippet = std::move(found->second);
        std::replace(hits[i].snippet->begin(), hits[i].snippet->end(), '\n', ' ');
    }
}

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

// The first clause that names the few documents it can hold: a search with
// one starts from those documents instead of the business's or the matches.
const SearchQuery::Clause* leadingClause(const SearchQuery& query) {
    for (const auto& clause : query.clauses) {
        if (!clause.rows.empty()) {
            return &clause;
        }
    }
    return nullptr;
}

// The matches of the words as the table `t`: the rowid of each match's
// document ("hit"; the index row's rowid is its document's, where reading the
// document_id column would fetch every match's stored row) and, ranked, its
// rank ("rank", smaller is better). Arguments: the match text, then those of
// the leading clause's rows when there is one: only the matches among those
// are kept, each tested as the index hands it over (the "+" keeps the rowids
// from the index, which would set the whole match up again for each one).
std::string matchTable(const SearchQuery::Clause* lead, bool ranked) {
    std::string sql = ranked ? "(SELECT rowid AS hit, bm25(document_fts, 0.0, 10.0, 6.0, 10.0, "
                               "4.0, 1.0, 3.0) AS rank FROM document_fts WHERE document_fts MATCH ?"
                             : "(SELECT rowid AS hit FROM document_fts WHERE document_fts MATCH ?";
    if (lead) {
        sql += " AND +rowid IN (" + lead->rows + ")";
    }
    return sql + ") t";
}

// The FROM of a search: the matches of its words, scanned outermost with
// each finding its document by rowid (snippets are made afterwards, for the
// hits alone); without words, the few documents the leading clause names,
// each read by rowid; else the documents. Puts the join first among the
// conditions and its arguments before theirs.
std::string startingRows(const SearchQuery& query, const SearchQuery::Clause* lead, bool ranked,
                         std::vector<std::string>& conditions, Arguments& arguments) {
    std::string from = "document d";
    Arguments joined;
    if (query.match) {
        from = matchTable(lead, ranked) + " CROSS JOIN document d";
        joined.emplace_back(*query.match);
    } else if (lead) {
        from = "(" + lead->rows + ") t CROSS JOIN document d";
    }
    if (lead) {
        joined.insert(joined.end(), lead->rowArguments.begin(), lead->rowArguments.end());
    }
    if (query.match || lead) {
        conditions.insert(conditions.begin(), "d.rowid = t.hit");
        arguments.insert(arguments.begin(), joined.begin(), joined.end());
    }
    return from;
}

// SQLite's order of two column values: NULL, then numbers, then text
// (bytewise), then blobs.
int compareStored(const DatabaseValue& a, const DatabaseValue& b) {
    using Storage = DatabaseValue::Storage;
    const auto kind = [](const DatabaseValue& v) {
        switch (v.storage()) {
        case Storage::null:
            return 0;
        case Storage::integer:
        case Storage::real:
            return 1;
        case Storage::text:
            return 2;
        case Storage::blob:
            return 3;
        }
        return 0;
    };
    const int ka = kind(a);
    const int kb = kind(b);
    if (ka != kb) {
        return ka < kb ? -1 : 1;
    }
    if (ka == 1) {
        const double x = a.storage() == Storage::integer ? double(a.integer()) : a.real();
        const double y = b.storage() == Storage::integer ? double(b.integer()) : b.real();
        return x < y ? -1 : y < x ? 1 : 0;
    }
    if (ka == 2) {
        return a.text().compare(b.text());
    }
    if (ka == 3) {
        return a.blob() < b.blob() ? -1 : b.blob() < a.blob() ? 1 : 0;
    }
    return 0;
}

// A match of the business's kept documents, with what orders it.
struct RankedHit {
    std::int64_t rowid;
    double rank;
    std::string id;
    DatabaseValue date;
};

// Best rank first, equal ranks by date, newest first, then in the index's
// own order (rowid): the order of the single ranked statement.
bool rankedBefore(const RankedHit& a, const RankedHit& b) {
    if (a.rank != b.rank) {
        return a.rank < b.rank;
    }
    if (const int byDate = compareStored(a.date, b.date); byDate != 0) {
        return byDate > 0;
    }
    return a.rowid < b.rowid;
}

// Every match of the words, with its rank (smaller is better): computed once,
// as any ranked query does.
std::vector<std::pair<double, std::int64_t>> rankedRows(Connection& connection,
                                                        const std::string& match) {
    std::vector<std::pair<double, std::int64_t>> matches;
    connection.forEachRowView(
        "SELECT bm25(document_fts, 0.0, 10.0, 6.0, 10.0, 4.0, 1.0, 3.0), rowid "
        "FROM document_fts WHERE document_fts MATCH ?",
        {match}, [&](const RowView& row) {
            matches.emplace_back(row.real(0), row.integer(1));
            return true;
        });
    return matches;
}

// How many of the matches are among `rejected` (sorted). The index hands its
// matches over in rowid order, so both lists are walked once side by side; a
// match out of that order is looked up from the start instead.
std::int64_t rejectedAmong(const std::vector<std::pair<double, std::int64_t>>& matches,
                           const std::vector<std::int64_t>& rejected) {
    std::int64_t count = 0;
    auto next = rejected.begin();
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    for (const auto& entry : matches) {
        const std::int64_t rowid = entry.second;
        if (rowid < previous) {
            next = std::lower_bound(rejected.begin(), rejected.end(), rowid);
        } else {
            while (next != rejected.end() && *next < rowid) {
                ++next;
            }
        }
        previous = rowid;
        count += next != rejected.end() && *next == rowid;
    }
    return count;
}

// The best `limit` documents of the matches under relevance, reading the
// fewest document rows: documents are looked up best rank first, a batch at
// a time, until no later match can enter the hits.
std::vector<RankedHit> bestByRank(Connection& connection,
                                  std::vector<std::pair<double, std::int64_t>> matches,
                                  const std::string& keep, const Arguments& keepArguments,
                                  std::size_t limit) {
    std::vector<RankedHit> kept;
    if (limit == 0) {
        return kept;
    }
    const std::string lookup = "SELECT d.rowid AS hit, d.id, d.doc_date FROM json_each(?) j "
                               "CROSS JOIN document d WHERE d.rowid = j.value AND " +
                               keep;
    // Equal ranks go newest first, as the library's index holds the
    // documents: a large group of them is read by walking that index from
    // the newest until enough of the group are found, where looking each
    // one up would read every document of the group.
    const std::string newest = "SELECT d.rowid AS hit, d.id, d.doc_date FROM document d "
                               "WHERE +d.rowid IN (SELECT value FROM json_each(?)) AND " +
                               keep + " ORDER BY d.doc_date IS NULL, d.doc_date DESC, d.rowid " +
                               "LIMIT " + std::to_string(limit);
    std::optional<std::int64_t> documents;
    const auto read = [&](const std::string& statement, std::vector<std::int64_t> rowids,
                          const auto& visit) {
        std::sort(rowids.begin(), rowids.end());
        Arguments arguments{DatabaseValue(jsonList(rowids))};
        arguments.insert(arguments.end(), keepArguments.begin(), keepArguments.end());
        connection.forEachRowView(statement, arguments, visit);
    };
    std::size_t from = 0;
    std::size_t batch = 2 * limit + 32;
    while (from < matches.size()) {
        const auto first = matches.begin() + static_cast<std::ptrdiff_t>(from);
        const double best = std::min_element(first, matches.end())->first;
        if (kept.size() >= limit && best > kept[limit - 1].rank) {
            break;
        }
        const auto groupEnd = std::partition(
            first, matches.end(), [best](const auto& match) { return match.first == best; });
        const auto group = static_cast<std::size_t>(groupEnd - first);
        if (group >= 1024) {
            if (!documents) {
                documents = connection.fetchValue<std::int64_t>("SELECT max(rowid) FROM document");
            }
            // Walked from the newest, a group holding at least one document
            // in sixteen is found within sixteen times `limit` documents.
            if (static_cast<std::int64_t>(group) * 16 >= documents.value_or(0)) {
                std::vector<std::int64_t> rowids;
                rowids.reserve(group);
                for (auto it = first; it != groupEnd; ++it) {
                    rowids.push_back(it->second);
                }
                read(newest, std::move(rowids), [&](const RowView& row) {
                    kept.push_back(
                        RankedHit{row.integer(0), best, std::string(row.text(1)), row.value(2)});
                    return true;
                });
                from += group;
                continue;
            }
        }
        const auto last =
            matches.begin() + static_cast<std::ptrdiff_t>(std::min(matches.size(), from + batch));
        std::nth_element(first, last - 1, matches.end());
        std::sort(first, last);
        // Looked up in the table's own order, each page of documents read
        // once a batch however the ranks scatter them; then taken in rank
        // order.
        std::vector<std::int64_t> rowids;
        rowids.reserve(static_cast<std::size_t>(last - first));
        for (auto it = first; it != last; ++it) {
            rowids.push_back(it->second);
        }
        std::unordered_map<std::int64_t, std::pair<std::string, DatabaseValue>> found;
        read(lookup, std::move(rowids), [&](const RowView& row) {
            found.emplace(row.integer(0), std::pair{std::string(row.text(1)), row.value(2)});
            return true;
        });
        // Once `limit` are kept, a worse rank than the last of them can no
        // longer be a hit.
        bool done = false;
        for (auto it = first; it != last && !done; ++it) {
            const auto row = found.find(it->second);
            if (row == found.end()) {
                continue;
            }
            if (kept.size() >= limit && it->first > kept[limit - 1].rank) {
                done = true;
                continue;
            }
            kept.push_back(
                RankedHit{it->second, it->first, std::move(row->second.first), row->second.second});
        }
        if (done) {
            break;
        }
        from += static_cast<std::size_t>(last - first);
        batch *= 8;
    }
    std::sort(kept.begin(), kept.end(), rankedBefore);
    if (kept.size() > limit) {
        kept.resize(limit);
    }
    return kept;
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
    return store_.writer().readForScan([&](Connection& connection) {
        // The business shown: the one chosen, else the store's first; a
        // store whose business was never chosen (a fresh one) searches that.
        const auto active = store_.activeEntity(connection);
        const std::string business = active ? active->id : std::string();
        std::vector<std::string> conditions;
        Arguments arguments;
        searchConditions(query, business, conditions, arguments);
        // The rejected documents left out are counted from the business's
        // rejected ones, each looked up among the matches (built once): far
        // fewer rows than all the matches, each joined to its document.
        auto rejectedConditions = conditions;
        auto rejectedArguments = arguments;
        rejectedConditions.emplace_back("d.status = 'rejected'");
        if (query.match) {
            rejectedConditions.emplace_back(
                "+d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?)");
            rejectedArguments.emplace_back(*query.match);
        }
        const auto* lead = leadingClause(query);
        const std::string from = startingRows(query, lead, true, conditions, arguments);
        const std::string relevance =
            query.match ? "t.rank, d.doc_date DESC" : "d.doc_date DESC, d.received_at DESC";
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
        const bool leaveOutRejected = !includeRejected && !query.mentionsStatus;
        if (leaveOutRejected) {
            conditions.emplace_back("d.status != 'rejected'");
        }
        // The limit is a number of ours, written as digits: never typed text.
        const std::string statement = "SELECT d.id, d.rowid AS hit FROM " + from + " WHERE " +
                                      SearchText::joined(conditions, " AND ") + " ORDER BY " +
                                      order + " LIMIT " +
                                      std::to_string(std::max<std::int64_t>(maxHits, 0));
        Results results;
        std::vector<std::int64_t> rowids;
        std::optional<std::int64_t> hiddenCounted;
        if (sort == Sort::relevance && query.match && !query.exactNumber && !lead) {
            // Conditions on the document alone (the first is the join).
            const std::vector<std::string> keep(conditions.begin() + 1, conditions.end());
            const Arguments keepArguments(arguments.begin() + 1, arguments.end());
            auto matches = rankedRows(connection, *query.match);
            if (leaveOutRejected && query.clauses.empty()) {
                // The business's rejected documents, from the covering index
                // alone, each looked for among the matches in hand.
                std::vector<std::int64_t> rejected;
                connection.forEachRowView(
                    "SELECT rowid FROM document WHERE entity_id = ? AND status = 'rejected'",
                    {business}, [&](const RowView& row) {
                        rejected.push_back(row.integer(0));
                        return true;
                    });
                std::sort(rejected.begin(), rejected.end());
                hiddenCounted = rejectedAmong(matches, rejected);
            }
            for (auto& hit : bestByRank(
                     connection, std::move(matches), SearchText::joined(keep, " AND "),
                     keepArguments, static_cast<std::size_t>(std::max<std::int64_t>(maxHits, 0)))) {
                results.hits.push_back(Hit{std::move(hit.id), std::nullopt});
                rowids.push_back(hit.rowid);
            }
        } else {
            for (const auto& row : connection.fetchAll(statement, arguments)) {
                results.hits.push_back(Hit{row.get<std::string>("id"), std::nullopt});
                rowids.push_back(row.get<std::int64_t>("hit"));
            }
        }
        if (hiddenCounted) {
            results.hiddenRejected = *hiddenCounted;
        } else if (leaveOutRejected) {
            results.hiddenRejected =
                connection
                    .fetchValue<std::int64_t>("SELECT count(*) FROM document d WHERE " +
                                                  SearchText::joined(rejectedConditions, " AND "),
                                              rejectedArguments)
                    .value_or(0);
        }
        if (query.match && !rowids.empty()) {
            attachSnippets(connection, *query.match, rowids, results.hits);
        }
        return results;
    });
}

std::int64_t Search::count(const SearchQuery& query, bool includeRejected) const {
    if (query.isEmpty()) {
        return 0;
    }
    return store_.writer().read([&](Connection& connection) {
        // The business shown: the one chosen, else the store's first; a
        // store whose business was never chosen (a fresh one) searches that.
        const auto active = store_.activeEntity(connection);
        const std::string business = active ? active->id : std::string();
        std::vector<std::string> conditions;
        Arguments arguments;
        searchConditions(query, business, conditions, arguments);
        const std::string from =
            startingRows(query, leadingClause(query), false, conditions, arguments);
        if (!includeRejected && !query.mentionsStatus) {
            conditions.emplace_back("d.status != 'rejected'");
        }
        return connection
            .fetchValue<std::int64_t>("SELECT count(*) FROM " + from + " WHERE " +
                                          SearchText::joined(conditions, " AND "),
                                      arguments)
            .value_or(0);
    });
}

} // namespace rz
