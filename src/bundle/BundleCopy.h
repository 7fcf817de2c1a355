#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "export/ZipReader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

struct StoreKeyring;
struct ThisComputer;
class Store;
struct BundleDocuments;

// Received hand-over bundles, opened on the accountant's computer as
// read-only copies of a store kept under one root folder.
struct BundleCopy {
    // Why a received bundle cannot be opened.
    class Failure : public Error {
    public:
        enum class Case { notABundle, tooOld, partMissing, damaged, newer };

        static Failure notABundle(std::string name) { return Failure(Case::notABundle, std::move(name), 0, 0); }
        static Failure tooOld(std::string name) { return Failure(Case::tooOld, std::move(name), 0, 0); }
        static Failure partMissing(std::int64_t part, std::int64_t of) {
            return Failure(Case::partMissing, {}, part, of);
        }
        static Failure damaged(std::string name) { return Failure(Case::damaged, std::move(name), 0, 0); }
        static Failure newer() { return Failure(Case::newer, {}, 0, 0); }

        Case errorCase() const { return case_; }
        const std::string& name() const { return name_; }
        std::int64_t part() const { return part_; }
        std::int64_t of() const { return of_; }
        std::string description() const;
        bool operator==(const Failure& other) const {
            return case_ == other.case_ && name_ == other.name_ && part_ == other.part_ &&
                   of_ == other.of_;
        }
        std::string errorDomain() const override { return "Export.BundleCopy.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
        std::optional<std::string> errorCaseName() const override;

    private:
        Failure(Case errorCase, std::string name, std::int64_t part, std::int64_t of)
            : Error("bundle copy failure"), case_(errorCase), name_(std::move(name)), part_(part), of_(of) {}
        Case case_;
        std::string name_;
        std::int64_t part_;
        std::int64_t of_;
    };

    // The reader of one received bundle: its ZIP parts in order, or the
    // folder of an unpacked bundle.
    class Files {
    public:
        // Finds every part of a split bundle from any one of them. Throws
        // notABundle, partMissing, and the errors of hashing part 1.
        explicit Files(const std::filesystem::path& bundle);

        bool has(std::string_view name) const;
        // The entry's bytes, or none when the bundle has no such file. Throws
        // damaged for an entry that does not read, or a folder path that
        // would leave the folder; a folder's read errors pass unchanged.
        std::optional<std::vector<std::uint8_t>> data(std::string_view name) const;

        const std::vector<ZipReader>& zips() const { return zips_; }
        const std::optional<std::filesystem::path>& folder() const { return folder_; }
        // SHA-256 of part 1, or of a folder's documents.json: names the copy.
        const std::string& identity() const { return identity_; }

    private:
        std::vector<ZipReader> zips_;
        std::optional<std::filesystem::path> folder_;
        std::string identity_;
    };

    // Something the accountant should know about a copy that did open.
    enum class Warning { notesNotImported };
    static std::string description(Warning warning);

    // An opened copy: its store, its folder, and what did not come across.
    struct Opened {
        std::shared_ptr<Store> store;
        std::filesystem::path folder;
        std::vector<Warning> warnings;
    };

    // Where copies are kept: "Rizozazez/Bundles" in this user's application
    // data folder ($XDG_DATA_HOME, else ~/.local/share).
    static std::filesystem::path root();

    // Opens a received bundle as a read-only copy under `root`, named by the
    // bundle's identity: an existing copy of the same bundle is reused as it
    // is, anything else in its place is replaced by a new copy filled from
    // the bundle and marked read-only for `accountant`. Throws Failure, and
    // the errors of the store, the file system and hashing unchanged; a copy
    // that fails half-way is removed with its key.
    static Opened open(const std::filesystem::path& bundle, std::string_view accountant,
                       const std::filesystem::path& root, const StoreKeyring& keyring,
                       const ThisComputer& computer, Instant now);

    // A ".zip" file (any letter case), or a folder that is not a store and
    // holds documents.json or cover-sheet.pdf.
    static bool isBundle(const std::filesystem::path& path);

    // The bundle's notes file ("annotations.json"), or none when the path is
    // no readable bundle or the bundle has no readable notes. Never throws.
    static std::optional<std::vector<std::uint8_t>> annotations(const std::filesystem::path& bundle);

    // Removes a copy: forgets its key, then deletes the folder without
    // following links, making only what removal needs writable. Never throws.
    static void close(const std::filesystem::path& copy, const StoreKeyring& keyring);

    // Removes the copies under `root` first opened more than `days` days
    // before `now`; returns how many. Never throws.
    static std::int64_t purge(const std::filesystem::path& root, const StoreKeyring& keyring,
                              Instant now, std::int64_t days);

private:
    // A new store at `folder` holding the list's records and the bundle's
    // files; adds notesNotImported to `warnings` when the notes that came
    // with the bundle could not be imported.
    static std::shared_ptr<Store> build(const BundleDocuments& list, const Files& files,
                                        const std::filesystem::path& folder,
                                        const StoreKeyring& keyring, const ThisComputer& computer,
                                        Instant now, std::vector<Warning>& warnings);
};

} // namespace rz
