#include "bundle/SpareBlock.h"

#include <mutex>
#include <new>
#include <sys/mman.h>

namespace rz {
namespace {

constexpr std::size_t spareBlockPage = std::size_t{2} << 20;

struct SpareMapping {
    void* address = nullptr;
    std::size_t size = 0;
};

struct SpareShelf {
    std::mutex lock;
    SpareMapping kept;
};

SpareShelf& spareShelf() {
    // Never destroyed: a block may be let go on any thread until the end.
    static SpareShelf* const shelf = new SpareShelf;
    return *shelf;
}

void unmapSpare(const SpareMapping& mapping) {
    if (mapping.address != nullptr) {
        ::munmap(mapping.address, mapping.size);
    }
}

// A mapping of at least `size` bytes that starts and ends on a large page, so
// that all of it can be backed by large pages.
SpareMapping mapSpare(std::size_t size) {
    const std::size_t rounded = (size + spareBlockPage - 1) & ~(spareBlockPage - 1);
    const std::size_t reserved = rounded + spareBlockPage;
    void* const mapped =
        ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto from = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (from + spareBlockPage - 1) & ~(spareBlockPage - 1);
    const std::size_t head = start - from;
    if (head > 0) {
        ::munmap(mapped, head);
    }
    if (const std::size_t tail = reserved - head - rounded; tail > 0) {
        ::munmap(reinterpret_cast<void*>(start + rounded), tail);
    }
    // Only advice: where large pages are not to be had, small ones serve.
    ::madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
    return {reinterpret_cast<void*>(start), rounded};
}

void giveBack(const SpareMapping& mapping) {
    SpareMapping unneeded = mapping;
    {
        SpareShelf& shelf = spareShelf();
        const std::lock_guard lock(shelf.lock);
        if (shelf.kept.size < mapping.size) {
            std::swap(unneeded, shelf.kept);
        }
    }
    unmapSpare(unneeded);
}

} // namespace

std::shared_ptr<std::uint8_t[]> takeSpareBlock(std::size_t size) {
    if (size == 0) {
        size = 1;
    }
    SpareMapping taken;
    SpareMapping tooSmall;
    {
        SpareShelf& shelf = spareShelf();
        const std::lock_guard lock(shelf.lock);
        if (shelf.kept.size >= size) {
            taken = shelf.kept;
        } else {
            // Replaced by the larger block taken now once it is let go.
            tooSmall = shelf.kept;
        }
        shelf.kept = {};
    }
    unmapSpare(tooSmall);
    if (taken.address == nullptr) {
        taken = mapSpare(size);
    }
    try {
        return {static_cast<std::uint8_t*>(taken.address),
                [taken](std::uint8_t*) { giveBack(taken); }};
    } catch (...) {
        // The shared pointer's own bookkeeping could not be had.
        unmapSpare(taken);
        throw;
    }
}

} // namespace rz
