#pragma once

class QThreadPool;

namespace rz {

// The threads that wait on the network: mailbox syncs, browser sign-ins,
// mail-server lookups and checks, rate fetches, the update check and the
// feedback post. They spend minutes waiting on a peer, so they never share
// the worker pool that reads dropped files, scans folders and builds bundles:
// on a laptop of two to four threads a few such waits would hold every
// worker. Owned by the application, which waits for them when it ends. Only
// reached on the main thread.
QThreadPool& networkPool();

} // namespace rz
