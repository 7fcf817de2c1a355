/*
 * Reduces the candidate readings of a field to a winner and a runner-up by merging equal texts,
 * then ranking the rest by confidence.
 */
#include "extract/CandidatePicking.h"

#include "extract/Confidence.h"

#include <algorithm>

namespace rz::Extractor {

std::optional<Pick> pick(const std::vector<FieldValue>& candidates) {
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::vector<FieldValue> kept;
    for (const auto& candidate : candidates) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const FieldValue& held) {
            return held.text == candidate.text;
        });
        // A better duplicate takes over the held slot, so its text keeps its place in ties: A 0.8,
        // B 0.9, A 0.9 puts A first.
        if (same == kept.end()) {
            kept.push_back(candidate);
        } else if (Confidence::isAbove(candidate.confidence, same->confidence)) {
            *same = candidate;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const FieldValue& a, const FieldValue& b) {
        return Confidence::isAbove(a.confidence, b.confidence);
    });
    Pick result{kept.front(), std::nullopt};
    result.value.name = candidates.front().name;
    // Equal texts are already merged, so the runner-up always differs in text from the winner.
    if (kept.size() > 1) {
        result.second = kept[1];
    }
    return result;
}

} // namespace rz::Extractor
