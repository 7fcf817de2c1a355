#pragma once

#include "core/Instant.h"
#include "search/SearchQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// Runs a parsed search line against the documents of the active business:
// ranked by the full-text index with fixed column weights, with a
// highlighted stretch of text per hit. Reads only, each call inside one read
// of the store's database.
class Search {
public:
    static constexpr std::int64_t limit = 200;

    enum class Sort { relevance, date, amount, vendor };
    static const std::vector<Sort>& allSorts();
    static std::string_view rawValue(Sort sort);
    static std::optional<Sort> sort(std::string_view raw);

    struct Hit {
        std::string documentID;
        std::optional<std::string> snippet; // matched words between "[" and "]"
        bool operator==(const Hit&) const = default;
    };

    struct Results {
        std::vector<Hit> hits;
        std::int64_t hiddenRejected = 0; // rejected documents that matched but were left out
        bool operator==(const Results&) const = default;
    };

    // A query text kept under a name; one list for the whole store.
    struct Saved {
        std::string id;
        std::string name;
        std::string query;
        bool operator==(const Saved&) const = default;
    };

    explicit Search(Store& store) : store_(store) {}

    // Throws the database's errors unchanged.
    Results run(const SearchQuery& query, bool includeRejected, Sort sort,
                std::int64_t maxHits) const;
    // How many documents `run` would return without a limit.
    std::int64_t count(const SearchQuery& query, bool includeRejected) const;

    // The stored list, or the starting searches while nothing usable is
    // stored. Never fails.
    std::vector<Saved> saved() const;
    // Replaces the whole list, stamped with `now`; throws the database's errors.
    void setSaved(const std::vector<Saved>& list, Instant now) const;
    // The starting searches, named in the interface's set-up language.
    static std::vector<Saved> shipped();

private:
    Store& store_;
};

} // namespace rz
