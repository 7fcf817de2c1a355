#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// Verifies a whole store: the database's and the search index's integrity
// (every document with its own row),
// every original against its recorded digest, the signed copies, the
// numbering of closed periods, the bundles handed over, the files no
// record names and what a bundle build cut short left behind. Mends what it found from a backup, or
// marks a lost original on its document.
class StoreCheck {
public:
    struct Problem {
        // `unfinishedBundle`: the building folder of a bundle build cut short,
        // holding originals in the clear; the check removes it as it finds it.
        // `damagedDatabase`: the database file has pages that do not read
        // (its text says what still read); path "vault.sqlite".
        enum class Kind {
            missing,
            mismatch,
            unreadable,
            missingDerived,
            gap,
            bundle,
            orphan,
            unfinishedBundle,
            damagedDatabase
        };

        Kind kind;
        // Relative to the store folder; for a gap, the period's number prefix.
        std::string path;
        std::optional<std::string> documentID;
        std::string text;

        // The kind's raw text followed by the path.
        std::string id() const;
        bool operator==(const Problem&) const = default;
    };

    struct Report {
        std::string database = "OK";
        std::string searchIndex = "OK";
        // Documents whose search-index row is missing or carries another
        // document's id: search would not find them, or would show them with
        // another document's text.
        std::vector<std::string> unindexed;
        std::int64_t originalsOK = 0;
        std::int64_t derivedOK = 0;
        std::int64_t closedPeriods = 0;
        std::int64_t bundlesOK = 0;
        std::vector<Problem> problems;
        double seconds = 0;

        bool isClean() const;
        // Every problem but orphans and the unfinished bundles already removed.
        std::vector<Problem> serious() const;
        bool needsAttention() const;
        std::int64_t mismatched() const;
        std::int64_t missing() const;
        // "1,204 originals verified, 2 problems", in the interface language.
        std::string summary() const;
        // The same line in English for the books.
        std::string historySummary() const;

        bool operator==(const Report&) const = default;
    };

    static constexpr std::chrono::seconds backgroundEvery{2'592'000};

    static constexpr std::string_view missingOriginalCode = "ORIGINAL_MISSING";

    explicit StoreCheck(Store& store) : store_(store) {}

    // Throws the database's error when the store cannot be read at all, or
    // when the closing event cannot be written for another reason than a
    // full disk or a damaged page; every other finding is a problem. Pages
    // that do not read make a `damagedDatabase` problem; the parts after
    // them are still checked, and then no file is taken for an orphan. A
    // damaged search index also asks for the index to be rebuilt
    // (DocumentIndex::rebuildDueSetting).
    Report run(Instant now);
    static bool backgroundDue(std::optional<Instant> lastVerified, Instant now);
    // What a problem of `kind` is, in the interface language: what the check
    // writes as a problem's text (a damaged database's text says more).
    static std::string problemText(Problem::Kind kind);

    // Puts the backup's copy of the problem's file back into the store, when
    // the copy is there and (for a document's original) matches the recorded
    // digest. False when there was nothing good to restore. An orphan is
    // removed instead, when still no row names it (a deleted document's
    // included); false when one does. Throws when the database, the copy or
    // the store folder cannot be read or written.
    bool repair(const Problem& problem, const std::filesystem::path& backupFolder);
    // Adds the "original missing" review reason to the document, once.
    void markMissing(std::string_view documentID);

private:
    bool removeOrphan(const Problem& problem);

    Store& store_;
};

std::string_view toRaw(StoreCheck::Problem::Kind kind);

template <>
std::optional<StoreCheck::Problem::Kind> fromRaw<StoreCheck::Problem::Kind>(std::string_view raw);

template <>
std::span<const StoreCheck::Problem::Kind> allCases<StoreCheck::Problem::Kind>();

} // namespace rz
