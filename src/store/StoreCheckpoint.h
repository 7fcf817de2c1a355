#pragma once

#include "store/Store.h"

namespace rz {

// Folds the database's write-ahead log back into the database file, through
// the store's writer and outside any transaction: the truncating form before
// the store is closed or moved, the passive form before a backup copy. The
// pragma's result row is not examined. Throws the database error.
void checkpoint(Store& store, bool truncate);

} // namespace rz
