#pragma once

#include "core/NumberText.h"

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
        std::string percent = rz::fixedDecimalText(total ? 100.0 * right / total : 0.0, 1);
        percent.insert(0, percent.size() < 5 ? 5 - percent.size() : 0, ' ');
        return percent + "% (" + std::to_string(right) + "/" + std::to_string(total) + ")";
    }
};

} // namespace extraction_bench
