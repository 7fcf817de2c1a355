/*
 * Registers watched folders and lists the files in them that may be documents. `add` stores a
 * folder's real path as the bytes of its bookmark, `resolve` turns them back into a path that
 * exists now, and `candidates` walks a folder and returns a sorted list. The walk first gathers
 * names and judges them afterwards, because whether a file is still being downloaded, or a
 * placeholder is superseded, depends on its neighbours. Paths shown to people are a separate text
 * with the home folder shortened to "~", which `isInCloudDrive` expands again.
 */
#include "sources/WatchedFolders.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "core/UserFolders.h"
#include "intake/FileIntake.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unistd.h>
#include <unordered_set>

namespace rz {
namespace {

// The text given to the `Error` base leaves out the folder's name; `description` is where the name
// is filled in.
std::string folderSourceDiagnostic(FolderSourceError::Case errorCase) {
    return errorCase == FolderSourceError::Case::lostAccess ? "lost access to a watched folder"
                                                            : "not a folder";
}

// The suffixes that mark a file still being downloaded or copied.
constexpr std::string_view partialSuffixes[] = {".part", ".crdownload", ".download", ".partial"};

// The suffixes sync clients give the placeholder of a file kept online only.
constexpr std::string_view placeholderSuffixes[] = {".nextcloud", ".owncloud"};

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length test must come first: for a text shorter than the suffix the subtraction would
    // wrap round to a huge position, and `substr` would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The folder without "." and ".." parts and without a trailing separator.
std::filesystem::path tidyFolder(const std::filesystem::path& folder) {
    auto tidy = folder.lexically_normal();
    // Normalising "/home/al/Scans/" keeps the last separator, which shows as an empty file name;
    // its parent is "/home/al/Scans". The root "/" is its own parent and stays as it is.
    if (tidy.has_parent_path() && tidy.filename().empty()) {
        tidy = tidy.parent_path();
    }
    return tidy;
}

// The root directory counts as a component, so "/home/al" has three. A trailing separator would
// add an empty one, which is why the scanned root is tidied before it is counted.
std::ptrdiff_t componentCount(const std::filesystem::path& path) {
    return std::distance(path.begin(), path.end());
}

// Whether a file at `path` may be a document: not too deep, not a known
// by-product of other programs, and of a document's type.
bool wantedCandidate(const std::filesystem::path& path, std::ptrdiff_t rootCount) {
    // A file directly in the root has a difference of 1, one in a subfolder 2. The walk in
    // `candidates` relies on the same count to decide where to stop descending.
    if (componentCount(path) - rootCount > FolderSource::maxDepth) {
        return false;
    }
    const std::string name = path.filename().string();
    if (name.starts_with("._") || name.starts_with("~$") || name == "Thumbs.db" ||
        endsWith(lowerAscii(name), ".tmp")) {
        return false;
    }
    const std::string extension = path.extension().string();
    // Neither a missing extension nor a lone dot names a type. The test also keeps `substr(1)`
    // below from throwing on an empty extension.
    if (extension.size() < 2) {
        return false;
    }
    // Compared without the dot and in lower case, so "Scan.PDF" is looked up as "pdf"; the entries
    // of the list have to be written that way too.
    const std::string lower = lowerAscii(std::string_view(extension).substr(1));
    return std::ranges::find(FolderSource::candidateExtensions, lower) !=
           std::end(FolderSource::candidateExtensions);
}

Instant modificationTime(const struct stat& info) {
    return Instant(std::chrono::seconds(info.st_mtim.tv_sec) +
                   std::chrono::nanoseconds(info.st_mtim.tv_nsec));
}

// "2026-11-02T09:15:00.250Z": milliseconds truncated.
std::string millisecondText(Instant instant) {
    // Rounding down, not towards zero, keeps the time of day from going negative for instants
    // before 1970.
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(instant);
    const auto day = std::chrono::floor<std::chrono::days>(milliseconds);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(milliseconds - day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    std::string result(text);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(time.subseconds().count()));
    // Goes in before the closing "Z": "2026-11-02T09:15:00Z" is 20 characters long, so ".250" is
    // inserted at position 19.
    result.insert(result.size() - 1, fraction);
    return result;
}

// `file` is what lies on disk and `described` the path to report. They differ for a placeholder:
// "bill.pdf.nextcloud" is examined but reported as "bill.pdf", with the size and time of the
// placeholder itself.
std::optional<FolderSource::Candidate> candidateAt(const std::filesystem::path& file,
                                                   const std::filesystem::path& described,
                                                   bool placeholder) {
    struct stat info {};
    // `lstat` looks at a link itself, not its target, so links are dropped here along with
    // folders. A file that vanished since the walk gives no candidate either.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    FolderSource::Candidate candidate;
    candidate.path = described;
    candidate.size = static_cast<std::int64_t>(info.st_size);
    candidate.modified = modificationTime(info);
    candidate.mtime = millisecondText(candidate.modified);
    candidate.cloudPlaceholder = placeholder;
    return candidate;
}

// The path as compared for sorting: canonically composed, so that a name
// written with combining marks sorts with its precomposed twin.
std::string sortingKey(const std::string& path) {
    // Plain ASCII is already composed and needs no conversion. The cast matters where `char` is
    // signed: the byte 0xC3 would be negative there and pass as ASCII.
    if (std::ranges::all_of(path, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return path;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        // Without the normaliser the path sorts by its bytes as they are; a worse order is
        // preferred to a failed scan.
        return path;
    }
    const icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(path), status);
    if (U_FAILURE(status)) {
        return path;
    }
    std::string key;
    composed.toUTF8String(key);
    return key;
}

} // namespace

// `name` is the stored display path for lost access, but just the last path component for
// something that is not a folder.
FolderSourceError::FolderSourceError(Case errorCase, std::string name)
    : Error(folderSourceDiagnostic(errorCase)), case_(errorCase), name_(std::move(name)) {}

std::string FolderSourceError::description() const {
    if (case_ == Case::lostAccess) {
        return L("Rizozazez Zudur lost access to %@. Choose it again to keep watching it.", {name_},
                 "%@ is a watched folder's path.");
    }
    return L("%@ isn't a folder.", {name_}, "%@ is the name of what the user chose to watch.");
}

std::optional<std::string> FolderSourceError::errorCaseName() const {
    return case_ == Case::lostAccess ? "lostAccess" : "notAFolder";
}

// Members are initialised in the order the class declares them, so `drawsBodies_` has to be
// declared before `intake_`, whose initialiser moves `renderer` away.
FolderSource::FolderSource(Store& store, Pipeline pipeline, std::shared_ptr<EmailRenderer> renderer,
                           std::shared_ptr<const CloudFiles> cloud)
    : store_(&store), drawsBodies_(renderer != nullptr),
      intake_([intake = FileIntake(std::move(pipeline), std::move(renderer))](
                  IngestItem item, const std::filesystem::path& file,
                  const std::optional<std::string>& sourceID, Instant now) {
          // A watched folder never follows a link.
          return intake.ingestFile(std::move(item), file, LocalFile::Links::refuse, sourceID,
                                   now);
      }),
      cloud_(std::move(cloud)) {}

// Takes the intake step as a function, so no pipeline or renderer is needed. As above, the store
// is kept by pointer and must outlive this object.
FolderSource::FolderSource(Store& store, Intake intake, std::shared_ptr<const CloudFiles> cloud)
    : store_(&store), intake_(std::move(intake)), cloud_(std::move(cloud)) {}

std::filesystem::path FolderSource::userHome() {
    // With no home folder known, "/" stands in; `displayPath` then shortens nothing and shows the
    // full path.
    return userHomeFolder().value_or("/");
}

// The path's bytes without a terminator. `add` finds an existing folder by comparing these bytes
// in the database, so a change of format would make known folders look new.
Blob FolderSource::bookmarkOf(const std::filesystem::path& realFolder) {
    const std::string text = realFolder.string();
    return Blob(text.begin(), text.end());
}

SourceRecord FolderSource::add(const std::filesystem::path& folder, bool recursive,
                               Instant now) const {
    const auto tidy = tidyFolder(std::filesystem::absolute(folder));
    std::error_code error;
    // With the error code passed, a path that is missing or cannot be examined gives false and is
    // reported as not a folder, instead of throwing a file system error.
    if (!std::filesystem::is_directory(tidy, error)) {
        throw FolderSourceError(FolderSourceError::Case::notAFolder, tidy.filename().string());
    }
    // The folder is known by its real path: the same folder reached through
    // a link or written another way is one folder.
    const Blob bookmark = bookmarkOf(std::filesystem::canonical(tidy));
    return store_->writer().write([&](Connection& connection) {
        const auto entity = store_->activeEntity(connection);
        if (!entity) {
            throw IngestError(IngestError::Case::noEntity);
        }
        // The same folder may be registered once for each entity. The oldest match is taken, with
        // the id deciding between equal times.
        auto same = Record::fetchFirst<SourceRecord>(
            connection,
            {.where = "entity_id = ? AND kind = ? AND bookmark = ?",
             .arguments = {entity->id, std::string(toRaw(SourceRecord::Kind::folder)), bookmark},
             .orderBy = "created_at, id"});
        if (same) {
            // The existing record is returned unchanged; the `recursive` passed in now is not
            // applied to it.
            return *same;
        }
        // The display path comes from the folder as it was chosen, the bookmark from its real
        // path, so the two may differ when a link is involved.
        const auto record =
            SourceRecord::create(UUIDv7::make(now), entity->id, SourceRecord::Kind::folder,
                                 displayPath(tidy, userHome()), bookmark, recursive, now);
        Record::insert(connection, record);
        return record;
    });
}

std::filesystem::path FolderSource::resolve(const SourceRecord& source) const {
    const auto lost = [&] {
        return FolderSourceError(FolderSourceError::Case::lostAccess, source.displayName);
    };
    if (!source.bookmark || source.bookmark->empty()) {
        throw lost();
    }
    const std::filesystem::path stored(
        std::string(source.bookmark->begin(), source.bookmark->end()));
    std::error_code error;
    // A relative path would depend on the process's working directory, so it counts as lost, like
    // a folder that no longer exists.
    if (!stored.is_absolute() || !std::filesystem::exists(stored, error)) {
        throw lost();
    }
    const auto real = std::filesystem::canonical(stored, error);
    // The folder was there a moment ago but its real path cannot be worked out now; the stored
    // path is used and the bookmark stays as it is.
    if (error) {
        return stored;
    }
    if (real != stored) {
        // A link along the way now leads elsewhere, or the path was never
        // the real one: keep the real path, so the next add compares right.
        try {
            store_->writer().write([&](Connection& connection) {
                connection.execute("UPDATE source SET bookmark = ? WHERE id = ?",
                                   {bookmarkOf(real), source.id});
            });
        } catch (const std::exception&) {
            // Refreshed again at the next resolution.
        }
    }
    // Returned whether or not the bookmark could be updated. `source` itself still holds the old
    // bytes.
    return real;
}

std::optional<std::filesystem::path>
FolderSource::placeholderTarget(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    for (const auto suffix : placeholderSuffixes) {
        if (!endsWith(name, suffix)) {
            continue;
        }
        const std::string target = name.substr(0, name.size() - suffix.size());
        // "bill.pdf.nextcloud" stands for "bill.pdf". A file named just ".nextcloud" leaves
        // nothing, and ".bill.pdf.nextcloud" stands for a hidden file; neither counts as a
        // placeholder.
        if (target.empty() || target.starts_with(".")) {
            return std::nullopt;
        }
        return file.parent_path() / target;
    }
    return std::nullopt;
}

std::vector<FolderSource::Candidate> FolderSource::candidates(const std::filesystem::path& folder,
                                                              bool recursive,
                                                              bool cloudPlaceholders) {
    const auto root = tidyFolder(folder);
    const std::ptrdiff_t rootCount = componentCount(root);
    std::vector<std::filesystem::path> visible;
    std::vector<std::filesystem::path> placeholders;

    std::error_code error;
    std::filesystem::recursive_directory_iterator entries(
        root, std::filesystem::directory_options::skip_permission_denied, error);
    // A root that cannot be opened yields an empty list, just as an empty folder does; the caller
    // is not told which it was.
    if (error) {
        return {};
    }
    // Symbolic links are never followed, so a link that loops leads nowhere.
    for (const auto end = std::filesystem::recursive_directory_iterator(); entries != end;
         entries.increment(error)) {
        if (error) {
            break;
        }
        const auto& path = entries->path();
        const std::string name = path.filename().string();
        std::error_code typeError;
        // The link's own status is asked for, so a link to a folder does not count as a folder
        // here.
        const bool directory =
            entries->symlink_status(typeError).type() == std::filesystem::file_type::directory;
        const bool hidden = name.starts_with(".");
        // Nothing inside a hidden folder is looked at, nor deeper than a
        // candidate may lie.
        if (directory && (!recursive || hidden || entries.depth() + 2 > maxDepth)) {
            entries.disable_recursion_pending();
        }
        if (cloudPlaceholders && placeholderTarget(path)) {
            placeholders.push_back(path);
        } else if (!hidden) {
            // Takes folders, links and unwanted types too. "bill.pdf.part" is needed here as a
            // sign that "bill.pdf" is unfinished; what is no candidate itself is dropped further
            // down.
            visible.push_back(path);
        }
    }

    std::unordered_set<std::string> visiblePaths;
    visiblePaths.reserve(visible.size());
    for (const auto& path : visible) {
        visiblePaths.insert(path.string());
    }

    std::vector<Candidate> found;
    for (const auto& path : visible) {
        if (!wantedCandidate(path, rootCount)) {
            continue;
        }
        auto candidate = candidateAt(path, path, false);
        if (!candidate) {
            continue;
        }
        const std::string text = path.string();
        // The suffix is added to the whole name: "bill.pdf" is partial while "bill.pdf.crdownload"
        // lies beside it. The file is still listed, only marked.
        candidate->partial = std::ranges::any_of(partialSuffixes, [&](std::string_view suffix) {
            return visiblePaths.contains(text + std::string(suffix));
        });
        found.push_back(std::move(*candidate));
    }
    for (const auto& placeholder : placeholders) {
        const auto target = placeholderTarget(placeholder);
        // When the real file is there as well, it has been judged above, and listing its
        // placeholder would report the same path twice. Depth and type are judged by the target's
        // name, not the placeholder's.
        if (!target || visiblePaths.contains(target->string()) ||
            !wantedCandidate(*target, rootCount)) {
            continue;
        }
        if (auto candidate = candidateAt(placeholder, *target, true)) {
            found.push_back(std::move(*candidate));
        }
    }

    // Each key is worked out once and carries its index, rather than being composed anew for every
    // comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        keys.emplace_back(sortingKey(found[i].path.string()), i);
    }
    // Sorts by the key alone and keeps the order found for equal keys, such as two names that
    // differ only in how an accent is encoded.
    std::ranges::stable_sort(keys, {}, &std::pair<std::string, std::size_t>::first);
    std::vector<Candidate> sorted;
    sorted.reserve(found.size());
    for (const auto& key : keys) {
        // Every index occurs once among the keys, so no candidate is moved from twice.
        sorted.push_back(std::move(found[key.second]));
    }
    return sorted;
}

std::string FolderSource::displayPath(const std::filesystem::path& path,
                                      const std::filesystem::path& home) {
    const std::string text = path.string();
    std::string homeText = tidyFolder(home).string();
    // With the root as home every absolute path would lie inside it, so nothing is shortened.
    if (homeText.empty() || homeText == "/") {
        return text;
    }
    if (text == homeText) {
        return "~";
    }
    // Whole components only: /home/al is not the home of /home/alice.
    if (text.starts_with(homeText + "/")) {
        return "~" + text.substr(homeText.size());
    }
    return text;
}

std::optional<std::filesystem::path> FolderSource::cloudDrive(const std::filesystem::path& home) {
    const auto folders = SyncClientFiles::usualFolders(home);
    if (folders.empty()) {
        return std::nullopt;
    }
    // The first of the usual folders wins, so their order in `usualFolders` decides which drive is
    // offered.
    return folders.front();
}

bool FolderSource::isInCloudDrive(std::string_view displayPath, const std::filesystem::path& home) {
    std::string path(displayPath);
    // Reverses `displayPath`: with the home "/home/al", "~/Cloud" becomes "/home/al/Cloud". A name
    // such as "~bob" is no home prefix and is left alone.
    if (path == "~" || path.starts_with("~/")) {
        path = tidyFolder(home).string() + path.substr(1);
    }
    // A lone "/" is kept, since stripping it would leave an empty path.
    while (path.size() > 1 && path.ends_with('/')) {
        path.pop_back();
    }
    for (const auto& folder : SyncClientFiles::usualFolders(home)) {
        const std::string drive = tidyFolder(folder).string();
        // The added separator limits the match to whole components: "/home/al/Cloud2" is not
        // inside "/home/al/Cloud". Only text is compared, so a link leading into the drive is not
        // noticed.
        if (path == drive || path.starts_with(drive + "/")) {
            return true;
        }
    }
    return false;
}

} // namespace rz
