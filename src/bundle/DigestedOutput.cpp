/*
 * Passes bytes on to another output and hashes them on the way, using three buffers that circulate
 * by index. The writer fills `filling_`; flush() queues it in `ready_` and writes it out while the
 * helper digests it, and the helper then returns the index to `free_`. The mutex guards the queues
 * and the two flags, not the contents of the buffers, which only the writer changes.
 */
#include "bundle/DigestedOutput.h"

#include <algorithm>
#include <system_error>

namespace rz {

DigestedOutput::DigestedOutput(ZipOutput& output) : output_(output) {
    for (auto& buffer : buffers_) {
        buffer.reserve(bufferSize);
    }
    filling_ = takeFree();
    try {
        digesting_ = HelperThread([this] { digest(); });
    } catch (const std::system_error&) {
        // No thread to be had: the writer digests each buffer itself.
    }
}

DigestedOutput::~DigestedOutput() {
    stop();
}

std::uint64_t DigestedOutput::offset() const {
    // Counts gathered bytes as written: 1,048,576 passed on and 10 in the buffer give 1,048,586.
    return output_.offset() + buffers_[filling_].size();
}

void DigestedOutput::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        std::vector<std::uint8_t>& buffer = buffers_[filling_];
        const std::size_t taken = std::min(bufferSize - buffer.size(), bytes.size());
        buffer.insert(buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        bytes = bytes.subspan(taken);
        if (buffer.size() == bufferSize) {
            flush();
        }
    }
}

std::string DigestedOutput::finish() {
    flush();
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    if (digesting_.joinable()) {
        digesting_.join();
    }
    return digest_.hexDigest();
}

std::size_t DigestedOutput::takeFree() {
    std::unique_lock lock(mutex_);
    // Blocks only when the helper is behind and holds or has queued all three buffers.
    changed_.wait(lock, [&] { return !free_.empty(); });
    const std::size_t index = free_.front();
    free_.pop_front();
    // Cleared only here: the helper is done with it, and so is the output.
    buffers_[index].clear();
    return index;
}

void DigestedOutput::flush() {
    std::vector<std::uint8_t>& buffer = buffers_[filling_];
    if (buffer.empty()) {
        return;
    }
    // Without a helper nothing would come back to `free_`, so the same buffer is emptied and
    // filled again.
    if (!digesting_.joinable()) {
        output_.write(buffer);
        digest_.update(buffer);
        buffer.clear();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        ready_.push_back(filling_);
    }
    changed_.notify_all();
    try {
        output_.write(buffer);
    } catch (...) {
        stop();
        throw;
    }
    filling_ = takeFree();
}

void DigestedOutput::digest() {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopped_ || ended_ || !ready_.empty(); });
            // After `ended_` the queue is drained first, since the digest needs every buffer;
            // `stopped_` leaves at once.
            if (stopped_ || ready_.empty()) {
                return;
            }
            index = ready_.front();
            ready_.pop_front();
        }
        // Read only: the output may still be taking the same bytes.
        digest_.update(buffers_[index]);
        {
            const std::lock_guard lock(mutex_);
            free_.push_back(index);
        }
        changed_.notify_all();
    }
}

void DigestedOutput::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    if (digesting_.joinable()) {
        digesting_.join();
    }
}

} // namespace rz
