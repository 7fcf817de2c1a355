/*
 * Assembles a record from values the caller has already worked out; nothing here opens the file,
 * so the hash, size and page count are taken as given.
 */
#include "records/DerivedFileRecord.h"

#include <utility>

namespace rz {

DerivedFileRecord DerivedFileRecord::create(std::string id, std::string documentId, std::string op,
                                            std::string path, std::string sha256,
                                            std::int64_t bytes,
                                            std::optional<std::int64_t> pageCount,
                                            Instant createdAt,
                                            std::optional<std::string> paramsJson) {
    // Each record made here has the kind "tool", which callers cannot choose. The designated
    // initialisers must stay in the order the members are declared, or this does not compile.
    return DerivedFileRecord{.id = std::move(id),
                             .documentId = std::move(documentId),
                             .kind = "tool",
                             .op = std::move(op),
                             .path = std::move(path),
                             .sha256 = std::move(sha256),
                             .bytes = bytes,
                             .pageCount = pageCount,
                             .createdAt = createdAt,
                             .paramsJson = std::move(paramsJson)};
}

} // namespace rz
