#pragma once

#include "store/crypto/CipherParameters.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace rz {

// The points that re-keying passes, in order.
enum class RekeyStep {
    checkpointed, // the log is folded into the database file
    copied,       // the copy under the new key is written beside the database
    verified,     // the copy reads whole under the new key and is on disk
    exchanged,    // the copy has taken the database's name
    cleaned,      // the old database is gone
};

// Told of each step as it completes (tests stop the process there).
using RekeyObserver = std::function<void(RekeyStep)>;

// Re-keys the encrypted database at `database` from `currentKey` to
// `newKey` (key texts x'…'): writes a copy under the new key with
// "VACUUM INTO" to the sibling "<name>.rekey", reads the copy through, syncs
// it, exchanges it with the database in one atomic rename and removes the
// old file. A crash at any point leaves the database whole under the old key
// or under the new one. No other connection may have the database open; one
// that shows (a log or shared-memory file that stays) stops the re-keying
// before the exchange.
//
// Throws DatabaseError (SQLITE_NOTADB when `currentKey` does not open the
// database, SQLITE_BUSY when it is in use) and PageCodecError (a key text
// that is not a raw key, a failed file-system call).
void rekeyDatabase(const std::filesystem::path& database, std::string_view currentKey,
                   std::string_view newKey,
                   CipherCompatibility compatibility = CipherCompatibility::sqlcipher4,
                   const RekeyObserver& observer = {});

// Removes the copy a re-keying writes beside the database, with its log
// files: after a crash past the exchange it is the old file under the old key.
void removeRekeyCopy(const std::filesystem::path& database);

// Whether the encrypted database at `database` reads under `key` (a key text
// x'…'): after a failed re-keying, tells which key the file ended under.
// Throws PageCodecError for a key text that is not a raw key.
bool opensUnderKey(const std::filesystem::path& database, std::string_view key,
                   CipherCompatibility compatibility = CipherCompatibility::sqlcipher4);

} // namespace rz
