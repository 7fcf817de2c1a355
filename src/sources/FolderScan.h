#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The counts of one scan of a watched folder.
struct ScanSummary {
    // Candidate files listed in the folder, whatever became of them.
    std::int64_t checked = 0;
    // Documents the intake created (an archive or message can add several).
    std::int64_t added = 0;
    // Documents the intake recognised as already in the library.
    std::int64_t duplicates = 0;
    // Files or archive members the intake ignored or skipped.
    std::int64_t ignored = 0;
    // Files still being written, left for a later scan.
    std::int64_t waiting = 0;
    // Files the intake did not take because the store's disk keeps too
    // little free, left for a later scan.
    std::int64_t waitingForSpace = 0;
    // Files that could not be read or whose intake failed.
    std::int64_t failed = 0;
    // Files already handled with the same size and modification time, and
    // failed files not tried again yet.
    std::int64_t unchanged = 0;
    // Cloud files asked for that have waited less than the cloud patience.
    std::int64_t downloading = 0;
    // Cloud files whose download failed or that have waited longer.
    std::int64_t notOnThisComputer = 0;

    // One or two sentences for people, kept in English with the source
    // ("Checked 3 files: 1 new document. Nothing in the folder was changed.").
    std::string sentence() const;
    // The same sentences in the interface language, for showing them.
    std::string localizedSentence() const;
    // The counts back from a stored sentence, when it is one `sentence()`
    // writes; rows keep the English sentence, people read it in their language.
    static std::optional<ScanSummary> read(std::string_view sentence);

    bool operator==(const ScanSummary&) const = default;
};

} // namespace rz
