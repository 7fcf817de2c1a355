#include "store/StoreCheckpoint.h"

namespace rz {

void checkpoint(Store& store, bool truncate) {
    store.writer().writeWithoutTransaction([truncate](Connection& connection) {
        connection.fetchAll(truncate ? "PRAGMA wal_checkpoint(TRUNCATE)"
                                     : "PRAGMA wal_checkpoint(PASSIVE)");
    });
}

} // namespace rz
