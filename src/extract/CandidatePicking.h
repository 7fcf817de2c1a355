#pragma once

#include "extract/Extraction.h"

#include <optional>
#include <vector>

namespace rz::Extractor {

// The chosen value of one field and the runner-up that decides whether the
// choice is ambiguous.
struct Pick {
    FieldValue value;
    std::optional<FieldValue> second;
};

// Candidates of the same text count once with their best confidence (the
// first of equals); the most confident text wins, carrying the name of the
// first candidate; ties keep the order of first appearance. None for no
// candidates.
std::optional<Pick> pick(const std::vector<FieldValue>& candidates);

} // namespace rz::Extractor
