#pragma once

#include "records/DocumentIndex.h"
#include "store/Store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rz::testing {

// How many segments an FTS5 table's index is in, read from its structure
// record (row 10 of its "_data" table): a 4-byte cookie, the 4-byte marker of
// the record's second form when present, then the level count and the
// segment count as SQLite varints.
inline std::int64_t searchIndexSegments(Store& store, std::string_view table) {
    const auto block = store.writer().read([&](Connection& connection) {
        return connection.fetchValue<Blob>("SELECT block FROM " + std::string(table) +
                                           "_data WHERE id = 10");
    });
    if (!block) {
        return 0;
    }
    std::size_t at = 4;
    if (block->size() >= 8 && (*block)[4] == 0xff && (*block)[5] == 0x00 && (*block)[6] == 0x00 &&
        (*block)[7] == 0x01) {
        at = 8;
    }
    const auto varint = [&] {
        std::int64_t value = 0;
        for (int i = 0; i < 9 && at < block->size(); ++i) {
            const std::uint8_t byte = (*block)[at++];
            value = (value << 7) | (byte & 0x7f);
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        return value;
    };
    varint(); // levels
    return varint();
}

// Writes each document's index row in a write of its own, as one intake after
// another does, each leaving a segment of its own.
inline void indexEach(Store& store, const std::vector<std::string>& ids, const std::string& text) {
    for (const auto& id : ids) {
        store.writer().write(
            [&](Connection& connection) { DocumentIndex::write(connection, id, {.text = text}); });
    }
}

} // namespace rz::testing
