#pragma once

#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "search/Search.h"

#include <cstdint>
#include <optional>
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
};

// The library holds at most this many documents without a search.
inline constexpr std::int64_t libraryLimit = 500;

// The library's document rows inside the caller's read. With a search, the
// hits' documents in hit order (each once), whatever their business, status or merge,
// only of the chosen kind; otherwise the business's documents that are not
// rejected, newest document date first (undated ones last), then newest
// arrival. Throws the database's errors.
std::vector<DocumentRecord> libraryDocuments(const EntityRecord& business, Connection& connection,
                                             const LibraryChoice& choice);

} // namespace rz
