/*
 * Chooses the steps of the review tour and keeps the tour's state in one store-wide setting row.
 * plan works on the queue alone and touches no store. The store functions share the row:
 * markPending creates it, markDone overwrites it, and isPending and nothingFound answer only while
 * it holds the pending text. Writes let errors through, while the two reads turn any failure into
 * the quiet answer.
 */
#include "income/ReviewTutorial.h"

#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "store/Store.h"

#include <algorithm>
#include <list>

namespace rz::ReviewTutorial {
namespace {

// The quotes belong to the value: the setting holds JSON text, and the checks below compare it
// character for character.
constexpr std::string_view pendingJSON = "\"pending\"";
constexpr std::string_view doneJSON = "\"done\"";

// Reasons that concern no field are skipped, so {none, "total"} gives "total".
std::optional<std::string> firstNamedField(const Candidate& candidate) {
    for (const auto& field : candidate.reasonFields) {
        if (field) {
            return field;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view text(Lesson lesson) {
    switch (lesson) {
    case Lesson::allGreen:
        return "allGreen";
    case Lesson::check:
        return "check";
    case Lesson::category:
        return "category";
    }
    return "allGreen";
}

std::vector<Step> plan(const std::vector<Candidate>& candidates, std::int64_t threshold) {
    // An entry leaves the pool once it is used, so it cannot serve two steps. With threshold 90
    // and a queue of A (no reasons, 70), B (reason on "total"), C (no reasons, 95) and D, the
    // steps are C allGreen, B check on "total" and A category; D is not used.
    std::list<const Candidate*> pool;
    for (const auto& candidate : candidates) {
        pool.push_back(&candidate);
    }
    std::vector<Step> steps;
    const auto take = [&](std::list<const Candidate*>::iterator it, Lesson lesson,
                          std::optional<std::string> field) {
        steps.push_back(Step{(*it)->id, lesson, std::move(field)});
        pool.erase(it);
    };

    const auto green = std::find_if(pool.begin(), pool.end(), [&](const Candidate* candidate) {
        // A missing confidence counts as 0, so it passes only a threshold of 0 or less.
        return candidate->reasonFields.empty() &&
               candidate->lowestConfidence.value_or(0) >= threshold;
    });
    if (green != pool.end()) {
        take(green, Lesson::allGreen, std::nullopt);
    }
    const auto stopped = std::find_if(pool.begin(), pool.end(), [](const Candidate* candidate) {
        return !candidate->reasonFields.empty();
    });
    if (stopped != pool.end()) {
        take(stopped, Lesson::check, firstNamedField(**stopped));
    }
    if (!pool.empty()) {
        take(pool.begin(), Lesson::category, std::nullopt);
    }
    // Adds steps only when a lesson above found no candidate. Reasons alone decide here, not the
    // threshold: three stopped documents give check, category and check again.
    while (steps.size() < 3 && !pool.empty()) {
        const Candidate& next = *pool.front();
        if (next.reasonFields.empty()) {
            take(pool.begin(), Lesson::allGreen, std::nullopt);
        } else {
            take(pool.begin(), Lesson::check, firstNamedField(next));
        }
    }
    return steps;
}

void markPending(Store& store, Instant now) {
    store.writer().write([&](Connection& connection) {
        // Looks for the row, not its value, so a finished tour is not made pending again and an
        // earlier marking keeps its time.
        const bool marked =
            connection
                .fetchValue<std::int64_t>(
                    "SELECT 1 FROM setting WHERE key = ? AND entity_id IS NULL LIMIT 1",
                    {std::string(settingKey)})
                .has_value();
        if (!marked) {
            Store::setSetting(settingKey, pendingJSON, std::nullopt, now, connection);
        }
    });
}

bool isPending(Store& store) noexcept {
    try {
        return store.writer().read([](Connection& connection) {
            return Store::setting(settingKey, std::nullopt, connection) ==
                   std::optional<std::string>(pendingJSON);
        });
    } catch (...) {
        return false;
    }
}

void markDone(Store& store, Instant now) {
    store.writer().write([&](Connection& connection) {
        Store::setSetting(settingKey, doneJSON, std::nullopt, now, connection);
    });
}

std::optional<std::int64_t> nothingFound(Store& store, bool scanning, Instant now) noexcept {
    try {
        return store.writer().read([&](Connection& connection) -> std::optional<std::int64_t> {
            const auto row = connection.fetchOne(
                "SELECT value_json, updated_at FROM setting WHERE key = ? AND entity_id IS NULL",
                {std::string(settingKey)});
            if (!row || row->get<std::optional<std::string>>("value_json") !=
                            std::optional<std::string>(pendingJSON)) {
                return std::nullopt;
            }
            if (connection
                    .fetchValue<std::int64_t>(
                        "SELECT count(*) FROM document WHERE status != 'rejected'")
                    .value_or(0) != 0) {
                return std::nullopt;
            }
            if (scanning) {
                const auto updated = row->get<std::optional<std::string>>("updated_at");
                // An absent or unreadable time counts as now, so the elapsed time is 0 and a
                // running scan gives none. Marked 299 seconds ago also gives none; 300 gives the
                // message count.
                const Instant marked =
                    (updated ? DatabaseTimestamp::fromRecordText(*updated) : std::nullopt)
                        .value_or(now);
                if (now - marked < nothingFoundAfter) {
                    return std::nullopt;
                }
            }
            return connection.fetchValue<std::int64_t>("SELECT count(*) FROM message").value_or(0);
        });
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace rz::ReviewTutorial
