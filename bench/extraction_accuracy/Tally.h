#pragma once

#include <cstdio>
#include <string>

namespace extraction_bench {

// How many of a number of things came out right, as a share.
struct Tally {
    int right = 0;
    int total = 0;
    void add(bool ok) {
        right += ok ? 1 : 0;
        ++total;
    }
    std::string share() const {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%5.1f%% (%d/%d)", total ? 100.0 * right / total : 0.0,
                      right, total);
        return buffer;
    }
};

} // namespace extraction_bench
