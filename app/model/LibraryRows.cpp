#include "model/LibraryRows.h"

#include "records/Record.h"
#include "records/Schema.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace rz {

namespace {

// The library's documents without a search: the business's, not rejected,
// of the chosen kind, only merge survivors when asked.
RecordRequest listedRequest(const EntityRecord& business, const LibraryChoice& choice) {
    RecordRequest request{"entity_id = ? AND status != 'rejected'", {business.id}};
    if (choice.kind) {
        request.where += " AND kind = ?";
        request.arguments.emplace_back(std::string(toRaw(*choice.kind)));
    }
    if (choice.mergedOnly) {
        request.where +=
            " AND id IN (SELECT survivor_id FROM duplicate_decision WHERE decision = 'merged')";
    }
    return request;
}

} // namespace

std::vector<DocumentRecord> libraryDocuments(const EntityRecord& business, Connection& connection,
                                             const LibraryChoice& choice) {
    if (choice.hits) {
        const auto& hits = *choice.hits;
        if (hits.empty()) {
            return {};
        }
        Arguments ids;
        for (const auto& hit : hits) {
            ids.emplace_back(hit.documentID);
        }
        const auto rows = Record::fetchAll<DocumentRecord>(
            connection, {"id IN (" + sqlPlaceholders(ids.size()) + ")", ids});
        std::unordered_map<std::string, const DocumentRecord*> byID;
        for (const auto& row : rows) {
            byID.emplace(row.id, &row);
        }
        // A document the search found twice is listed once, where it was
        // first found: the screens tell rows apart by document.
        std::vector<DocumentRecord> documents;
        for (const auto& hit : hits) {
            const auto found = byID.find(hit.documentID);
            if (found == byID.end() || !found->second ||
                (choice.kind && found->second->kind != *choice.kind)) {
                continue;
            }
            documents.push_back(*found->second);
            found->second = nullptr;
        }
        return documents;
    }
    RecordRequest request = listedRequest(business, choice);
    // Read in this order from an index, which stops at the window.
    request.orderBy = std::string(Schema::libraryOrder);
    request.limit = std::max<std::int64_t>(choice.limit, 0);
    if (choice.offset > 0) {
        request.offset = choice.offset;
    }
    return Record::fetchAll<DocumentRecord>(connection, request);
}

std::int64_t libraryDocumentCount(const EntityRecord& business, Connection& connection,
                                  const LibraryChoice& choice) {
    const RecordRequest request = listedRequest(business, choice);
    return connection
        .fetchValue<std::int64_t>("SELECT count(*) FROM document WHERE " + request.where,
                                  request.arguments)
        .value_or(0);
}

// Without the cross join SQLite starts from the business's documents, the
// whole library, and looks each one up among the notes.
const std::string_view unresolvedNotesQuery =
    "SELECT a.document_id, count(*) FROM annotation a CROSS JOIN document d ON d.id = "
    "a.document_id WHERE d.entity_id = ? AND a.resolved = 0 AND a.role = ? "
    "GROUP BY a.document_id";

std::map<std::string, std::int64_t> unresolvedNoteCounts(const std::string& businessID,
                                                         std::string_view role,
                                                         Connection& connection) {
    std::map<std::string, std::int64_t> counts;
    for (const auto& row :
         connection.fetchAll(unresolvedNotesQuery, {businessID, std::string(role)})) {
        counts[row.get<std::string>(0)] = row.get<std::int64_t>(1);
    }
    return counts;
}

} // namespace rz
