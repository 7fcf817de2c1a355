#pragma once

#include "core/Instant.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// What a person handed to the program (files added by hand or dropped,
// pictures pasted), written down on disk before any of it is read and
// crossed out file by file once the intake has recorded it or said why not.
// Whatever is left when the program starts again was handed in before it
// closed and is taken in then. Files that would go away with the program (a
// drop's own copies, pictures held in memory) are kept in the journal;
// others are noted by their path. One folder per run of the intake, private
// to this user; every step is on disk before it returns. Not thread-safe:
// one thread uses one journal at a time.
class HandedInJournal {
public:
    // One thing handed in: a file the journal notes by its path, or keeps a
    // copy of (`keep`), or bytes it keeps as they are.
    struct Handed {
        std::string name;
        std::optional<std::filesystem::path> file;
        bool keep = false;
        std::optional<std::string> bytes;
    };

    // One thing of a run, as written down.
    struct Item {
        std::string name;
        // Where the person's file lies, when it was noted by its path.
        std::optional<std::filesystem::path> original;
        // The journal's own copy, when it keeps one.
        std::optional<std::filesystem::path> kept;
        bool operator==(const Item&) const = default;
    };

    struct Run {
        std::string id;
        std::string storeID;
        std::optional<std::string> businessID;
        // "files" (each taken in by the file intake) or "pictures" (all
        // together made into one new document, with `fit`).
        std::string kind;
        std::optional<std::string> fit;
        Instant at{};
        std::vector<Item> items;
        // The positions in `items` not crossed out yet, in order.
        std::vector<std::size_t> pending;
    };

    explicit HandedInJournal(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // Writes a run down, copies and list, and returns its id. Throws
    // std::filesystem::filesystem_error when it cannot be written in full
    // (nothing of it is left then).
    std::string begin(std::string_view storeID, const std::optional<std::string>& businessID,
                      std::string_view kind, const std::optional<std::string>& fit,
                      const std::vector<Handed>& handed, Instant now);
    // Crosses out item `index` of run `id`; the run goes once every item is.
    // Failures are logged: the item is then taken in again next time, which
    // the intake knows as the same file.
    void done(std::string_view id, std::size_t index);
    // Forgets a run with all it kept.
    void forget(std::string_view id);
    // The runs written down for the store with items not crossed out, the
    // oldest first. A run that cannot be read is passed over; runs never
    // finished being written are cleared away.
    std::vector<Run> pending(std::string_view storeID);

private:
    // What is known of a run written or read here: its number of items and
    // those crossed out, so that crossing out reads nothing again.
    struct Known {
        std::size_t count = 0;
        std::set<std::size_t> crossed;
    };
    std::filesystem::path folder_;
    std::map<std::string, Known, std::less<>> known_;
};

} // namespace rz
