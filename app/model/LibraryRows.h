#pragma once

#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "search/Search.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Which documents the library lists.
struct LibraryChoice {
    // Only documents of this kind; absent for every kind.
    std::optional<DocumentRecord::Kind> kind;
    // Only documents that survived a merge of duplicates (not while searching).
    bool mergedOnly = false;
    // The hits of the active search, in their order; null without a search.
    const std::vector<Search::Hit>* hits = nullptr;
    // Without a search, the window of rows read: how many, after how many
    // of the library's order. A search ignores both.
    std::int64_t limit = 500;
    std::int64_t offset = 0;
};

// The library reads this many documents at a time without a search: the first
// window on a reload, then one more each time the list scrolls past its end.
inline constexpr std::int64_t libraryLimit = 500;

// The library's document rows inside the caller's read. With a search, the
// hits' documents in hit order (each once), whatever their business, status or merge,
// only of the chosen kind; otherwise the business's documents that are not
// rejected, newest document date first (undated ones last), then newest
// arrival, then id so that windows read one after another never skip or
// repeat a row. Throws the database's errors.
std::vector<DocumentRecord> libraryDocuments(const EntityRecord& business, Connection& connection,
                                             const LibraryChoice& choice);
// How many documents the library lists without a search under `choice`'s
// kind and merge filter, whatever the window. Throws the database's errors.
std::int64_t libraryDocumentCount(const EntityRecord& business, Connection& connection,
                                  const LibraryChoice& choice);

// Per document of the business, how many notes written by `role` ("owner"
// or "accountant") are not resolved, inside the caller's read. Counted from
// the notes, which are few, never from every document of the business.
// Throws the database's errors.
std::map<std::string, std::int64_t> unresolvedNoteCounts(const std::string& businessID,
                                                         std::string_view role,
                                                         Connection& connection);
// Its query, with the business and the role to bind.
extern const std::string_view unresolvedNotesQuery;

} // namespace rz
