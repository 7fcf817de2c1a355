#pragma once

#include <cstdint>

namespace rz {

// Decides which progress reports of a store-key rotation reach the screen:
// one for each change of the whole percentage, however many files the store
// holds, so the main thread is not flooded by a large store.
class KeyRotationProgress {
public:
    // done × 100 ÷ total, cut toward zero; 100 when there is nothing to do.
    static std::int64_t percent(std::int64_t done, std::int64_t total) {
        return total <= 0 ? 100 : done * 100 / total;
    }
    // True when this report's percentage differs from the last one passed.
    bool changed(std::int64_t done, std::int64_t total) {
        const std::int64_t now = percent(done, total);
        if (now == last_)
            return false;
        last_ = now;
        return true;
    }

private:
    std::int64_t last_ = -1;
};

} // namespace rz
