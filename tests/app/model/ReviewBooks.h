/*
 * Writes the rows that tell where a document came from, for tests that read them back through the
 * review code. The id from `source` goes into `message`, and the id from `message` goes into a
 * document or into `origin`.
 */
#pragma once

#include "ledger/EditBooks.h"
#include "ledger/LedgerBooks.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"
#include "records/SourceRecord.h"

#include <cstdint>
#include <optional>
#include <string>

// What the review queue's, library's and sources' tests add to the ledger's
// books: mailboxes and folders, the messages documents came in, and origins.
namespace rz::review_books {

using ledger_books::Books;
using ledger_books::now;

// Shared by sources and messages and never reset, so ids don't repeat within a test program: a
// source made first is "source-1" and the message after it "message-2".
inline std::int64_t rowsMade = 0;

inline std::string source(Books& books, SourceRecord::Kind kind, const std::string& name,
                          std::optional<std::string> provider = std::nullopt,
                          std::optional<std::string> host = std::nullopt) {
    auto row = SourceRecord::create("source-" + std::to_string(++rowsMade), books.entity, kind,
                                    name, std::nullopt, std::nullopt, now());
    row.provider = std::move(provider);
    row.host = std::move(host);
    books.write([&](Connection& connection) { Record::insert(connection, row); });
    return row.id;
}

// The counter also serves as the uid, so two messages in one mailbox don't collide. Without a
// sender the column is NULL, not an empty text.
inline std::string message(Books& books, const std::string& sourceID,
                           std::optional<std::string> from = std::nullopt) {
    const auto id = "message-" + std::to_string(++rowsMade);
    books.sql("INSERT INTO message (id, source_id, folder, uid, from_addr) VALUES (?, ?, 'INBOX', "
              "?, ?)",
              {id, sourceID, rowsMade, from ? DatabaseValue(*from) : DatabaseValue()});
    return id;
}

// Adds a row on every call, so calling it twice for a document gives that document two origins.
inline void origin(Books& books, const std::string& documentID, std::string_view kind,
                   std::optional<std::string> messageID = std::nullopt) {
    books.sql("INSERT INTO document_origin (document_id, origin_kind, message_id, received_at, "
              "sha256, is_primary) VALUES (?, ?, ?, ?, 'aa', 1)",
              {documentID, std::string(kind),
               messageID ? DatabaseValue(*messageID) : DatabaseValue(),
               DatabaseTimestamp::recordText(now())});
}

} // namespace rz::review_books
