/*
 * Keeps the list of saved searches as one JSON text in the settings store and falls back to a
 * built-in list. Reading goes from the setting through a strict decoder, and a missing, unreadable
 * or malformed value yields the shipped searches, built afresh and not stored. Writing replaces
 * the whole list under the same key, so a change to one entry means passing all the others again.
 */
#include "core/Localized.h"
#include "records/Connection.h"
#include "records/Database.h"
#include "search/Search.h"
#include "store/Business.h"
#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {

namespace {

constexpr std::string_view savedKey = "search.saved";

// One bad entry rejects the whole list: [{"id":"a","name":"b"}] lacks a query and gives nullopt.
// The text [] decodes to an empty list, so a user who removed every search does not get the
// shipped ones back.
std::optional<std::vector<Search::Saved>> decodedSaved(const std::string& stored) {
    // With exceptions off, malformed text parses to a discarded value, which is not an array and
    // so fails the next test.
    const auto json = nlohmann::json::parse(stored, nullptr, false);
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<Search::Saved> list;
    for (const auto& entry : json) {
        if (!entry.is_object()) {
            return std::nullopt;
        }
        const auto text = [&](const char* key) -> std::optional<std::string> {
            const auto found = entry.find(key);
            if (found == entry.end() || !found->is_string()) {
                return std::nullopt;
            }
            return found->get<std::string>();
        };
        const auto id = text("id");
        const auto name = text("name");
        const auto query = text("query");
        if (!id || !name || !query) {
            return std::nullopt;
        }
        list.push_back({*id, *name, *query});
    }
    return list;
}

} // namespace

std::vector<Search::Saved> Search::shipped() {
    const auto language = Business::setupLanguage(Interface::locale());
    std::vector<Saved> list;
    for (const auto& row : Business::startingSearches()) {
        list.push_back(
            {std::string(row.id), std::string(row.name(language)), std::string(row.query)});
    }
    return list;
}

std::vector<Search::Saved> Search::saved() const {
    std::optional<std::string> stored;
    try {
        stored = store_.writer().read([](Connection& connection) {
            return Store::setting(savedKey, std::nullopt, connection);
        });
    } catch (const std::exception&) {
        // The rail still shows something to run; the stored list is left as it is.
        return shipped();
    }
    if (!stored) {
        return shipped();
    }
    if (auto list = decodedSaved(*stored)) {
        return std::move(*list);
    }
    return shipped();
}

void Search::setSaved(const std::vector<Saved>& list, Instant now) const {
    // Starts as an explicit array so that an empty list is written as [] and not as null, which
    // the decoder would refuse.
    auto json = nlohmann::json::array();
    for (const auto& entry : list) {
        json.push_back({{"id", entry.id}, {"name", entry.name}, {"query", entry.query}});
    }
    // The strict handler throws on ill-formed UTF-8, and this runs before the write, so the stored
    // list then stays unchanged.
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    store_.writer().write([&](Connection& connection) {
        Store::setSetting(savedKey, text, std::nullopt, now, connection);
    });
}

} // namespace rz
