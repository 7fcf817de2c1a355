#pragma once

#include "store/crypto/CipherParameters.h"

#include <string_view>

struct sqlite3;

namespace rz {

// An SQLite VFS over the default unix one that keeps every page of a
// database, of its write-ahead log and of its rollback journal encrypted in
// SQLCipher's page format (see PageCipher). A connection opened through it
// is keyed before its first read:
//
//   PRAGMA cipher_compatibility = 3   (optional, before the key; default 4)
//   PRAGMA key = "x'<64 hexadecimal digits>'"   (answers one row, "ok")
//
// or without the key ever being SQL text, through `key`. Further pragmas:
// "PRAGMA cipher_memory_security = ON" wipes the codec's own buffers of
// decrypted pages after each use; every other cipher pragma (and "rekey")
// is refused rather than ignored: re-keying goes through rekeyDatabase.
// A connection that sets no key reads and writes the file unchanged.
//
// A wrong key, or a changed byte in a page of the database, fails with
// SQLITE_NOTADB ("file is not a database") when no page could be verified
// under the key, and with SQLITE_CORRUPT once one could; never with altered
// content. Files attached to a keyed connection (the target of
// "VACUUM INTO" included) take its key. Temporary files are refused: keyed
// connections keep them in memory ("PRAGMA temp_store = MEMORY").
class PageCodec {
public:
    // The VFS's name, "rzcipher"; registers the VFS with SQLite on the first
    // call. Throws DatabaseError when SQLite refuses.
    static const char* vfsName();

    // Keys the connection's main database, which must have been opened
    // through the VFS and not read yet; also sets SQLite's page size to the
    // format's. Throws PageCodecError::invalidKeyText for a text that is not
    // a raw key, DatabaseError for SQLite's refusal.
    static void key(sqlite3* connection, std::string_view keyText,
                    CipherCompatibility compatibility = CipherCompatibility::sqlcipher4);

    // The key that databases attached to the connection from now on take,
    // in place of the connection's own (the target of "VACUUM INTO" under a
    // new key). Throws as `key`.
    static void keyAttachments(sqlite3* connection, std::string_view keyText);
};

} // namespace rz
