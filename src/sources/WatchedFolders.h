#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "intake/IngestItem.h"
#include "intake/IntakeReport.h"
#include "intake/Pipeline.h"
#include "records/DatabaseValue.h"
#include "records/FolderFileStateRecord.h"
#include "records/SourceRecord.h"
#include "sources/CloudFiles.h"
#include "sources/FolderScan.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rz {

class EmailRenderer;
class Store;

// Why a watched folder cannot be added or reached.
class FolderSourceError : public Error {
public:
    enum class Case {
        // The folder is gone or cannot be found again; carries the source's
        // display name.
        lostAccess,
        // The chosen path is missing or no folder; carries its last component.
        notAFolder,
    };

    FolderSourceError(Case errorCase, std::string name);

    Case errorCase() const { return case_; }
    const std::string& name() const { return name_; }
    // The sentence for people, in the interface language.
    std::string description() const;

    bool operator==(const FolderSourceError& other) const {
        return case_ == other.case_ && name_ == other.name_;
    }

    std::string errorDomain() const override { return "Sources.FolderSourceError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    Case case_;
    std::string name_;
};

// Watched folders: folders on this computer (a scanner's output, downloads,
// the inbox folder in a sync folder) whose document files are taken into the
// library. Each is a source of kind folder whose bookmark is the folder's
// real path. Nothing in a watched folder is ever created, moved, renamed,
// changed or deleted here: the only writes go to the store.
class FolderSource {
public:
    // Takes one file in: the item describing it (its data not yet read), the
    // file, the id of the source it came from, the time.
    using Intake = std::function<IntakeReport(IngestItem, const std::filesystem::path&,
                                              const std::optional<std::string>&, Instant)>;

    // One file of a folder that may be a document.
    struct Candidate {
        // The file; for a cloud placeholder, the file it stands for, beside it.
        std::filesystem::path path;
        // From the file's attributes (the placeholder's for a placeholder).
        std::int64_t size = 0;
        // The modification time, ISO 8601 UTC with milliseconds
        // ("2026-11-02T09:15:00.250Z"): what the scan compares.
        std::string mtime;
        Instant modified{};
        // A sibling named like the file plus a partial-download suffix exists.
        bool partial = false;
        // Only a placeholder of the file is here.
        bool cloudPlaceholder = false;

        bool operator==(const Candidate&) const = default;
    };

    // The lower-case extensions of files that can be documents.
    static constexpr std::string_view candidateExtensions[] = {
        "pdf", "jpg",  "jpeg", "png", "heic", "tif", "tiff",
        "eml", "docx", "xlsx", "zip", "csv",  "xml"};
    // How long a cloud file may wait for its download before the scan reports
    // it as not on this computer.
    static constexpr std::chrono::seconds cloudPatience{300};
    // A file modified less than this before the scan is taken to be still written.
    static constexpr std::chrono::seconds stillWritingAge{2};
    // A file that failed is tried again, while its size and modification time
    // stay the same, only once this long has passed since the last try.
    static constexpr std::chrono::hours failedRetryInterval{1};
    // The deepest a candidate may lie: a file directly in the folder is at 1.
    static constexpr int maxDepth = 8;
    // The inbox folder the application makes in a sync folder.
    static constexpr std::string_view cloudInboxName = "Rizozazez Zudur Inbox";

    // Files go to the intake pipeline through a FileIntake with `renderer`
    // (which may be absent). Without one, an e-mail whose body could not be
    // drawn is remembered as such ("NO_RENDERER"), and a source with one reads
    // it again although it has not changed.
    FolderSource(Store& store, Pipeline pipeline, std::shared_ptr<EmailRenderer> renderer,
                 std::shared_ptr<const CloudFiles> cloud);
    // Files go to `intake`.
    FolderSource(Store& store, Intake intake, std::shared_ptr<const CloudFiles> cloud);

    // Adds `folder` as a source of the active business, or returns the source
    // that already watches the same real folder for it. Throws
    // FolderSourceError::notAFolder, IngestError::noEntity and the database's
    // errors; nothing is written on an error.
    SourceRecord add(const std::filesystem::path& folder, bool recursive, Instant now) const;

    // The folder of a watched-folder source. A bookmark that no longer names
    // the folder's real path is refreshed in the row. Throws
    // FolderSourceError::lostAccess when the folder cannot be found.
    std::filesystem::path resolve(const SourceRecord& source) const;

    // Scans the source's folder once: new and changed files go to the intake,
    // what became of each is remembered, the source's last sync is updated.
    // Scans of one source run one at a time, also from several threads. Throws
    // FolderSourceError::lostAccess and the database's errors; a single file's
    // problems are counted, never thrown.
    ScanSummary scan(const SourceRecord& source, Instant now) const;

    // The candidate files in `folder` (and below it, up to maxDepth, when
    // `recursive`), sorted by path. Hidden entries, symbolic links and
    // everything inside hidden folders are left out. Never fails.
    static std::vector<Candidate> candidates(const std::filesystem::path& folder, bool recursive,
                                             bool cloudPlaceholders);
    // The file a sync client's placeholder stands for ("invoice.pdf" beside
    // "invoice.pdf.nextcloud"), or none for any other name.
    static std::optional<std::filesystem::path>
    placeholderTarget(const std::filesystem::path& file);
    // The path with the home folder written "~".
    static std::string displayPath(const std::filesystem::path& path,
                                   const std::filesystem::path& home);
    // The first of the usual sync folders that exists in `home`.
    static std::optional<std::filesystem::path> cloudDrive(const std::filesystem::path& home);
    // Whether a display path (with "~" or absolute) is one of the usual sync
    // folders in `home` or lies below one.
    static bool isInCloudDrive(std::string_view displayPath, const std::filesystem::path& home);
    // The user's home folder ($HOME, else the account's).
    static std::filesystem::path userHome();
    // The folder's real path, as a source's bookmark holds it.
    static Blob bookmarkOf(const std::filesystem::path& realFolder);

private:
    // What a scan keeps of one stored row.
    using StoredRows = std::unordered_map<std::string, FolderFileStateRecord>;

    ScanSummary scanFolder(const SourceRecord& source, Instant now) const;
    void decide(const SourceRecord& source, const Candidate& candidate, const StoredRows& stored,
                Instant now, ScanSummary& summary) const;
    void cloudStep(const SourceRecord& source, const Candidate& candidate, const StoredRows& stored,
                   std::optional<std::string> error, Instant now, ScanSummary& summary) const;
    void remember(const SourceRecord& source, const Candidate& candidate,
                  FolderFileStateRecord::Outcome outcome,
                  const std::optional<std::string>& documentID,
                  const std::optional<std::string>& reason, Instant now,
                  std::optional<Instant> since = std::nullopt) const;

    Store* store_;
    // Whether e-mail bodies are drawn: only the pipeline form knows.
    bool drawsBodies_ = false;
    Intake intake_;
    std::shared_ptr<const CloudFiles> cloud_;
};

} // namespace rz
