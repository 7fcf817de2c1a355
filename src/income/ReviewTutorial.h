#pragma once

#include "core/Instant.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// The rules behind the coach marks that guide a new user through their first
// review: which documents of the queue the tour uses and what each step
// teaches, whether the tour is still due, and whether a store that was set
// up has still found nothing to review.
namespace ReviewTutorial {

// One document of the review queue offered to the tour.
struct Candidate {
    std::string id;
    // Per review reason, the field it concerns, or none.
    std::vector<std::optional<std::string>> reasonFields;
    // The lowest confidence of its extracted fields, in whole percent.
    std::optional<std::int64_t> lowestConfidence;

    bool operator==(const Candidate&) const = default;
};

enum class Lesson { allGreen, check, category };

std::string_view text(Lesson lesson);

struct Step {
    std::string documentID;
    Lesson lesson;
    // For a check step, the field to point at.
    std::optional<std::string> field;

    bool operator==(const Step&) const = default;
};

// How long a running first scan is given before the empty state shows.
inline constexpr std::chrono::seconds nothingFoundAfter{300};

inline constexpr std::string_view settingKey = "onboarding.tutorial";

// At most three steps from the queue in its order, no document twice: an
// all-green document (no reasons, confidence at least `threshold`), one
// stopped for a reason, one to choose a category on, then filling.
std::vector<Step> plan(const std::vector<Candidate>& candidates, std::int64_t threshold);

// Marks the tour pending unless it was ever marked. Throws the database's
// errors; nothing changes then.
void markPending(Store& store, Instant now);
// False also when the setting cannot be read.
bool isPending(Store& store) noexcept;
// Marks the tour done, whatever it was. Throws the database's errors.
void markDone(Store& store, Instant now);
// While the tour is pending and no document that is not rejected exists:
// the number of mail messages looked at; with a scan running, only once it
// has had `nothingFoundAfter` since the tour was marked. None otherwise and
// when a read fails.
std::optional<std::int64_t> nothingFound(Store& store, bool scanning, Instant now) noexcept;

} // namespace ReviewTutorial

} // namespace rz
