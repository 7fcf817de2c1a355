#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace rz {

// A large block of memory for bytes held during one piece of work, such as
// the checked originals of a bundle. Fresh memory costs a page fault on first
// touch of every page, which on a virtual machine takes tens of microseconds
// each: more than reading and checking a small file. So the block is mapped
// in 2 MiB pages where the kernel offers them, and when it is let go it is
// kept for the next taker instead of being returned to the system: one spare
// at most, the largest let go, so the memory kept stays bounded by the
// largest block ever asked for. Thread-safe; throws std::bad_alloc when no
// memory can be mapped.
std::shared_ptr<std::uint8_t[]> takeSpareBlock(std::size_t size);

} // namespace rz
