#pragma once

namespace rz {

// Keeps memory the program has freed for its next use instead of handing it
// back to the system at once. Each page handed back and taken again costs a
// page fault, tens of microseconds on a virtual machine: a task that builds
// and drops megabytes of rows, text and files (a bundle, a search rebuild)
// would pay for all of it anew every time. The C library raises its own
// limits after the first large block is freed; setting them at the start
// makes every run alike, the first ones included. Call once, early in main,
// before any thread is started.
void keepHeapForReuse();

} // namespace rz
