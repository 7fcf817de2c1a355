/*
 * Brings a destination folder up to date with a store: changed files are copied, the database is
 * saved as a dated snapshot and the outcome is listed in a JSON file, which is all that a later
 * status query reads. Each store has a subfolder named by its id, and an owner file there ties it
 * to one host. New content is written under pending names and renamed into place. The snapshot is
 * renamed after the files, the store's manifest and the list, so it appears only once the steps it
 * depends on are done; old snapshots are pruned after that.
 */
#include "store/BackupCopy.h"

#include "core/FileSizeText.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/PrivateFiles.h"
#include "core/UUIDv7.h"
#include "records/DatabaseError.h"
#include "records/DatabaseTimestamp.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/BuildingFolder.h"
#include "store/FileBytes.h"
#include "store/Hashing.h"
#include "store/Store.h"
#include "store/StoreVolume.h"
#include "store/ThisComputer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unistd.h>

namespace rz {

namespace fs = std::filesystem;

namespace {

// These two files belong to the backup folder alone: the owner file names the host that may write
// there, the manifest lists the files. The store's own "manifest.json" is copied beside them under
// its own name.
constexpr std::string_view ownerFileName = "backup-owner.json";
constexpr std::string_view manifestFileName = "backup-manifest.json";
// Files being written are kept at the top of the store's backup folder, out
// of the copied folders, so a stopped run never leaves a partial file where
// restore or the next run would take it for a copy.
constexpr std::string_view pendingCopyName = ".pending-copy";
constexpr std::string_view pendingSnapshotName = ".pending-snapshot.sqlite";

// The parts of a bundle being built lie in the clear in its building folder
// until they are moved out whole: never part of a backup.
bool inBuildingFolder(std::string_view path) {
    // Paths here are relative to the store with "/" between the parts, as walk builds them, so a
    // plain prefix test is enough.
    return path.starts_with("exports/" + std::string(BuildingFolder::prefix));
}

// The prefix has 6 characters and the suffix 7. Requiring 13 keeps them from overlapping and lets
// prune subtract 13 from the length without wrapping below zero.
bool isSnapshotName(std::string_view name) {
    return name.size() >= 13 && name.starts_with("vault-") && name.ends_with(".sqlite");
}

// A store id names a folder of the destination: it must stay one plain name.
bool isFolderName(std::string_view id) {
    // Letters, digits and "-" leave out "/" and ".", so an id can be neither a nested path nor
    // "..".
    if (id.empty() || id.size() > 64) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

std::string readText(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throwFileError(file, "cannot open", errno);
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// For cleaning up, where a file that is already gone or cannot be removed must not replace the
// outcome of the step around it.
void removeQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

std::optional<fs::file_time_type> modified(const fs::path& file) {
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return time;
}

// The needs-copy rule: no copy, another size, or a store file changed after
// the copy was made.
bool needsCopy(const fs::path& source, const fs::path& copy, std::int64_t listedSize) {
    // The size is compared with the one walk listed. A copy whose size or time cannot be read
    // counts as missing and is made again.
    const auto copySize = BackupCopy::size(copy);
    const auto copyTime = modified(copy);
    if (!copySize || !copyTime || *copySize != listedSize) {
        return true;
    }
    // A source whose time cannot be read counts as the oldest possible, so size alone decides.
    // Equal times mean no copy, which works because run gives each copy its source's time.
    const auto sourceTime = modified(source).value_or(fs::file_time_type::min());
    return sourceTime > *copyTime;
}

std::string ownerJSON(const BackupCopy::Owner& owner) {
    nlohmann::json object = nlohmann::json::object();
    object["host"] = owner.host;
    object["since"] = DatabaseTimestamp::recordText(owner.since);
    return object.dump();
}

// A file that is absent, malformed or incomplete reads as none, so run reports another computer
// only when a complete owner file names a different host.
std::optional<BackupCopy::Owner> readOwner(const fs::path& file) {
    try {
        const nlohmann::json object = nlohmann::json::parse(readText(file));
        if (!object.is_object() || !object.contains("host") || !object.contains("since") ||
            !object["host"].is_string() || !object["since"].is_string()) {
            return std::nullopt;
        }
        const auto since = DatabaseTimestamp::fromRecordText(object["since"].get<std::string>());
        if (!since) {
            return std::nullopt;
        }
        return BackupCopy::Owner{object["host"].get<std::string>(), *since};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Writes a new file only where none is; an existing one is left as it is.
void writeNew(const fs::path& file, std::string_view text) {
    // O_EXCL makes the test for an existing file and its creation one step, so of two writers
    // arriving together only one creates the file.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return;
        }
        throwFileError(file, "cannot create", errno);
    }
    const bool written = PrivateFiles::writeAll(descriptor, text);
    // The error number is saved before close, which may overwrite it.
    const int error = errno;
    ::close(descriptor);
    if (!written) {
        throwFileError(file, "cannot write", error);
    }
}

// Puts a finished file in place of `target` in one rename.
void moveInto(const fs::path& pending, const fs::path& target) {
    if (std::rename(pending.c_str(), target.c_str()) != 0) {
        const int error = errno;
        removeQuietly(pending);
        throwFileError(target, "cannot put in place", error);
    }
}

// A best effort: a file that cannot be opened or synced raises no error.
void pushToDisk(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

bool inSealedFolder(std::string_view path) {
    // Only the first path component decides. For a path without a slash, find gives npos and the
    // whole path is taken as the folder.
    const std::string_view folder = path.substr(0, path.find('/'));
    return std::find(Store::sealedFolders.begin(), Store::sealedFolders.end(), folder) !=
           Store::sealedFolders.end();
}

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throwFileError(file, "cannot open", errno);
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), {}};
    if (stream.bad()) {
        throwFileError(file, "cannot read", EIO);
    }
    return bytes;
}

// Whether a sealed file opens under one of the keys the store holds.
bool opensInStore(const Store& store, const fs::path& file) {
    // Only a cipher failure means that the file does not open. A read error passes through to the
    // caller, so an unreadable file is not mistaken for a damaged one.
    try {
        store.adoptingBackupFile(readBytes(file));
        return true;
    } catch (const FileCipher::Failure&) {
        return false;
    }
}

// Lets the manifest list a file that cannot be read, with an empty digest, instead of ending the
// backup over it.
std::string hashOrEmpty(const fs::path& file) {
    try {
        return Hashing::sha256Hex(file);
    } catch (const std::exception&) {
        return {};
    }
}

bool beginsWithFolder(const fs::path& inner, const fs::path& outer) {
    const std::string innerText = inner.string();
    std::string outerText = outer.string();
    if (innerText == outerText) {
        return true;
    }
    // The added slash makes the match end at a component: "/data/store/copy" lies in
    // "/data/store", but "/data/store2" does not. The same path counts as inside.
    if (!outerText.ends_with('/')) {
        outerText += '/';
    }
    return innerText.starts_with(outerText);
}

fs::path standardizedPath(const fs::path& path) {
    std::error_code error;
    // Symbolic links in the existing part of the path are resolved, so a link that leads into the
    // store is recognised. If that fails, the path is only tidied as text.
    fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
    if (error) {
        resolved = fs::absolute(path).lexically_normal();
    }
    std::string text = resolved.string();
    // Trailing slashes are cut so that equal folders compare equal; the root "/" keeps its one.
    while (text.size() > 1 && text.ends_with('/')) {
        text.pop_back();
    }
    return text;
}

std::optional<std::int64_t> volumeCapacity(const fs::path& folder) {
    if (const auto space = StoreVolume::space(folder)) {
        return space->available;
    }
    return std::nullopt;
}

void copyWhole(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The parts of a snapshot's stamp in local time, already checked by stampFields to form a real
// date and time.
struct StampFields {
    int year;
    int month;
    int day;
    int hour;
    int minute;
};

// Takes no sign or space. There is no overflow check: the callers pass at most four digits. Empty
// text would read as 0.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<StampFields> stampFields(std::string_view stamp) {
    // yyyy-MM-dd-HHmm
    if (stamp.size() != 15 || stamp[4] != '-' || stamp[7] != '-' || stamp[10] != '-') {
        return std::nullopt;
    }
    const auto year = digits(stamp.substr(0, 4));
    const auto month = digits(stamp.substr(5, 2));
    const auto day = digits(stamp.substr(8, 2));
    const auto hour = digits(stamp.substr(11, 2));
    const auto minute = digits(stamp.substr(13, 2));
    if (!year || !month || !day || !hour || !minute) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // Days that do not exist, such as 30 February, are refused here, so isoWeekKey can rely on a
    // valid date.
    if (!date.ok() || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    return StampFields{*year, *month, *day, *hour, *minute};
}

// ISO 8601 week of the year plus 100 times the week-based year.
int isoWeekKey(const StampFields& fields) {
    using namespace std::chrono;
    const sys_days date = year(fields.year) / month(static_cast<unsigned>(fields.month)) /
                          day(static_cast<unsigned>(fields.day));
    const unsigned isoWeekday = weekday(date).iso_encoding(); // Monday 1 … Sunday 7
    // The ISO week belongs to the year that holds its Thursday. For Friday 2027-01-01 that is
    // 2026-12-31, 364 days after 1 January 2026, so the week is 364 / 7 + 1 = 53 and the key
    // 202653. Days on both sides of New Year thus share a key when they share a week.
    const sys_days thursday = date + days(4 - static_cast<int>(isoWeekday));
    const year weekYear = year_month_day(thursday).year();
    const sys_days firstOfYear = weekYear / January / 1;
    const int week = static_cast<int>((thursday - firstOfYear).count() / 7 + 1);
    return week + 100 * static_cast<int>(weekYear);
}

// A folder that cannot be read gives an empty or shorter list, not an error, so prune then simply
// has less to remove. The pending snapshot starts with a dot and never matches.
std::vector<std::string> snapshotNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (isSnapshotName(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// A JSON number that is a whole 64-bit integer; absent for anything else.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
    // The JSON library counts unsigned numbers as integers too, so they are excluded here and get
    // their own range check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(number);
        }
        return std::nullopt;
    }
    // A whole number written with a fraction part is accepted: 1024.0 gives 1024, while 1.5 gives
    // none. The range is tested before the cast, because converting a double outside the target's
    // range is undefined.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 itself is past the largest 64-bit integer.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -9.2e18 &&
            number <= 9.2e18) {
            return static_cast<std::int64_t>(number);
        }
    }
    return std::nullopt;
}

nlohmann::json fileEntry(std::string_view path, std::int64_t bytes, std::string sha256) {
    nlohmann::json entry = nlohmann::json::object();
    entry["path"] = path;
    entry["bytes"] = bytes;
    entry["sha256"] = std::move(sha256);
    return entry;
}

} // namespace

// The cases share one text field: a path for unreachable and damagedCopy, a host name for
// otherMac. The factories below fill what their case uses and leave the rest empty or zero.
BackupCopy::Failure::Failure(Case errorCase, std::string text, Instant since, std::int64_t needed)
    : Error("backup failure"), case_(errorCase), text_(std::move(text)), since_(since),
      needed_(needed) {}

BackupCopy::Failure BackupCopy::Failure::unreachable(std::string path) {
    return Failure(Case::unreachable, std::move(path), {}, 0);
}
BackupCopy::Failure BackupCopy::Failure::otherMac(std::string host, Instant since) {
    return Failure(Case::otherMac, std::move(host), since, 0);
}
BackupCopy::Failure BackupCopy::Failure::noSpace(std::int64_t needed) {
    return Failure(Case::noSpace, {}, {}, needed);
}
BackupCopy::Failure BackupCopy::Failure::noFolder() {
    return Failure(Case::noFolder, {}, {}, 0);
}
BackupCopy::Failure BackupCopy::Failure::insideStore() {
    return Failure(Case::insideStore, {}, {}, 0);
}
BackupCopy::Failure BackupCopy::Failure::damagedCopy(std::string path) {
    return Failure(Case::damagedCopy, std::move(path), {}, 0);
}

std::string BackupCopy::Failure::description() const {
    switch (case_) {
    case Case::unreachable:
        return L("The backup folder isn't available (%@). Plug the disk in or choose another "
                 "folder; the next backup will catch up.",
                 {text_});
    case Case::otherMac:
        return L("Another computer is already backing up this store here (%@, since %@). Two "
                 "computers can't share one Rizozazez Zudur store: use one at a time.",
                 {text_, day(since_)});
    case Case::noSpace:
        return L("The backup needs %@ more space there.",
                 {Interface::digits(fileSizeText(needed_))});
    case Case::noFolder:
        return L("Backups need a store folder on disk.");
    case Case::insideStore:
        return L("The backup can't go inside the store itself. Choose a folder elsewhere: "
                 "another disk, or a cloud-synced folder.");
    case Case::damagedCopy:
        return L("The copy of a file in the backup folder came out different from the store's "
                 "file (%@). The earlier copy was kept; check the disk and back up again.",
                 {text_});
    }
    return {};
}

// A name is given for the cases that carry a value; the two without one return none.
std::optional<std::string> BackupCopy::Failure::errorCaseName() const {
    switch (case_) {
    case Case::unreachable:
        return "unreachable";
    case Case::otherMac:
        return "otherMac";
    case Case::noSpace:
        return "noSpace";
    case Case::damagedCopy:
        return "damagedCopy";
    case Case::noFolder:
    case Case::insideStore:
        break;
    }
    return std::nullopt;
}

std::string BackupCopy::Failure::day(Instant instant) {
    UErrorCode status = U_ZERO_ERROR;
    // The pattern and locale are fixed, so the month name is English whatever the interface
    // language; the time is the host's local time. If ICU cannot build the format, the text is
    // empty.
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8("d MMM HH:mm"), icu::Locale("en_GB"),
                                 status);
    if (U_FAILURE(status)) {
        return {};
    }
    // The formatter takes ownership of the time zone object, so it is not deleted here.
    format.adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    icu::UnicodeString text;
    format.format(static_cast<UDate>(milliseconds), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

BackupCopy::Environment BackupCopy::Environment::thisComputer() {
    // The last member, the step callback, stays empty, and run then reports no steps. A caller can
    // pass an environment of its own to replace the copying or the capacity check.
    return {ThisComputer::name(), volumeCapacity, copyWhole, {}};
}

BackupCopy::BackupCopy(Store& store, Environment environment)
    : store_(store), environment_(std::move(environment)) {}

BackupCopy::Result BackupCopy::run(const fs::path& destination, bool includeExports, Instant now) {
    const auto& storeFolder = store_.folder();
    if (!storeFolder) {
        throw Failure::noFolder();
    }
    std::error_code error;
    // The destination must already exist. Creating it could fill an empty mount point when the
    // disk is not plugged in.
    if (!fs::is_directory(destination, error)) {
        throw Failure::unreachable(destination.string());
    }
    // Checked before anything is created, since a backup inside the store would write into the
    // folder it is reading from.
    if (beginsWithFolder(standardizedPath(destination), standardizedPath(*storeFolder))) {
        throw Failure::insideStore();
    }

    // The id becomes a path component below, so it is checked before it is joined to the
    // destination.
    const std::string storeID = store_.storeID();
    if (!isFolderName(storeID)) {
        throw DataCorrupted("the store id is not a folder name");
    }
    const fs::path folder = destination / storeID;
    fs::create_directories(folder);

    const fs::path ownerFile = folder / ownerFileName;
    // The owner is checked before any other write. Once the file names this host, later runs leave
    // it alone, so "since" stays the time of the first backup.
    if (const auto owner = readOwner(ownerFile); owner && owner->host != environment_.hostName) {
        throw Failure::otherMac(owner->host, owner->since);
    }
    // The link itself is examined, not its target, so a dangling symbolic link also counts as
    // present.
    if (!fs::exists(fs::symlink_status(ownerFile, error))) {
        writeNew(ownerFile, ownerJSON({environment_.hostName, now}));
    }

    std::vector<std::string_view> folders(copiedFolders.begin(), copiedFolders.end());
    if (includeExports) {
        folders.push_back("exports");
    }

    // This first selection serves only to estimate the space; the list is built again after the
    // snapshot.
    std::vector<WalkedFile> selected;
    for (WalkedFile& file : walk(*storeFolder, folders)) {
        if (!inBuildingFolder(file.path) &&
            needsCopy(*storeFolder / file.path, folder / file.path, file.size)) {
            selected.push_back(std::move(file));
        }
    }

    // The live database's size stands for the snapshot, which does not exist yet. With 100 MB for
    // it, 40 MB of files to copy and 120 MB free, the run stops here and reports 20 MB missing. An
    // unknown capacity does not stop it.
    std::int64_t needed = size(*storeFolder / "vault.sqlite").value_or(0);
    for (const WalkedFile& file : selected) {
        needed += file.size;
    }
    if (environment_.availableCapacity) {
        if (const auto available = environment_.availableCapacity(destination);
            available && *available < needed) {
            throw Failure::noSpace(needed - *available);
        }
    }

    const auto reached = [&](Step step) {
        if (environment_.reached) {
            environment_.reached(step);
        }
    };

    // The snapshot is written under a pending name and renamed into place
    // last, so an interrupted run never leaves a partial snapshot, nor one
    // naming originals the backup does not hold yet, where restore would
    // take it as the newest.
    const std::string snapshot = "vault-" + backupStamp(now) + ".sqlite";
    const fs::path pendingSnapshot = folder / pendingSnapshotName;
    // SQLite refuses to vacuum into a file that already has content, so remains of a stopped run
    // would make this one fail. The side files SQLite may keep beside a database go too.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        removeQuietly(pendingSnapshot.string() + suffix);
    }
    // VACUUM cannot run inside a transaction, hence the call without one. It writes a complete
    // copy of the database in one file, while the live one stays in use.
    store_.writer().writeWithoutTransaction([&](Connection& connection) {
        connection.execute("VACUUM INTO ?", {DatabaseValue(pendingSnapshot.string())});
    });
    // Synced before the later rename, so that the final name is less likely to reach the disk
    // ahead of the content.
    pushToDisk(pendingSnapshot);
    reached(Step::snapshotTaken);

    // Every original the snapshot names was written before the database
    // named it, so a walk made now finds it, those kept since the first
    // walk included.
    selected.clear();
    for (WalkedFile& file : walk(*storeFolder, folders)) {
        if (!inBuildingFolder(file.path) &&
            needsCopy(*storeFolder / file.path, folder / file.path, file.size)) {
            selected.push_back(std::move(file));
        }
    }

    const fs::path pending = folder / pendingCopyName;
    std::int64_t copied = 0;
    for (const WalkedFile& file : selected) {
        const fs::path source = *storeFolder / file.path;
        const fs::path copy = folder / file.path;
        // The test applies only where an earlier copy exists. Without one there is nothing to
        // preserve, so the file is copied even if it does not open.
        if (store_.isEncrypted() && inSealedFolder(file.path) &&
            fs::exists(fs::symlink_status(copy, error)) && !opensInStore(store_, source)) {
            // A sealed file that no longer opens was changed in place or
            // damaged: the copy it would replace may be the only good one left.
            continue;
        }
        fs::create_directories(copy.parent_path());
        // Remains of a stopped run are removed, so each copy starts from a fresh file.
        removeQuietly(pending);
        environment_.copyFile(source, pending);
        // Errors in setting the mode or the time are ignored, so a destination that does not
        // support them still receives the copy. It then keeps the time of its writing, which is
        // later than an unchanged source's and so does not cause another copy.
        fs::permissions(pending, fs::perms(0644), error);
        if (const auto sourceTime = modified(source)) {
            // The next run compares modification times: the copy keeps its source's.
            fs::last_write_time(pending, *sourceTime, error);
        }
        // Both files are read back and compared while the new one still has its pending name, so a
        // mismatch ends the run with the earlier copy untouched. Copies already moved in place
        // stay, and the next run passes over them.
        if (Hashing::sha256Hex(source) != Hashing::sha256Hex(pending)) {
            removeQuietly(pending);
            throw Failure::damagedCopy(copy.string());
        }
        moveInto(pending, copy);
        ++copied;
        reached(Step::fileCopied);
    }

    // The manifest comes before the snapshot: an older snapshot opens with a
    // newer manifest (a rotated key keeps the former ones), never the reverse.
    removeQuietly(pending);
    environment_.copyFile(*storeFolder / "manifest.json", pending);
    moveInto(pending, folder / "manifest.json");
    reached(Step::manifestCopied);

    // The backup folder is walked, not the store, so files that the store has since dropped but
    // the backup still holds are listed as well.
    const std::vector<WalkedFile> listed = walk(folder, folders);
    nlohmann::json files = nlohmann::json::array();
    std::int64_t bytes = 0;
    for (const WalkedFile& file : listed) {
        // The digest is taken from the backup's own file, so the list describes what lies there
        // even for files that this run did not copy.
        files.push_back(fileEntry(file.path, file.size, hashOrEmpty(folder / file.path)));
        bytes += file.size;
    }
    const std::int64_t snapshotBytes = size(pendingSnapshot).value_or(0);
    // Listed under its final name although it still lies under the pending one: the size and
    // digest stay true across the rename.
    files.push_back(fileEntry(snapshot, snapshotBytes, hashOrEmpty(pendingSnapshot)));
    bytes += snapshotBytes;

    // Written before the snapshot is in place: restore takes no snapshot
    // newer than the one this names, so a snapshot some earlier program
    // put in place before its originals is passed over.
    nlohmann::json manifest = nlohmann::json::object();
    manifest["files"] = std::move(files);
    manifest["host"] = environment_.hostName;
    manifest["snapshot"] = snapshot;
    manifest["snapshot_at"] = DatabaseTimestamp::recordText(now);
    manifest["store_id"] = storeID;
    // The result is 0 on success and otherwise an error number, which is passed on. The run then
    // ends with the snapshot still pending.
    if (const int failed =
            PrivateFiles::replace(folder / manifestFileName, manifest.dump(2) + "\n");
        failed != 0) {
        throwFileError(folder / manifestFileName, "cannot write", failed);
    }
    reached(Step::listed);

    moveInto(pendingSnapshot, folder / snapshot);
    reached(Step::snapshotInPlace);

    // Comes after the rename, so the new snapshot counts among the newest and a failed run removes
    // no older one.
    prune(folder, now);

    try {
        store_.writer().write([&](Connection& connection) {
            const auto business = store_.activeEntity(connection);
            // An event belongs to a business; with none active, the backup succeeds without being
            // recorded.
            if (!business) {
                return;
            }
            // The singular is used for exactly one file: "1 new file", but "0 new files". Files
            // passed over are not counted.
            const std::string summary = "Backup copy: " + std::to_string(copied) + " new file" +
                                        (copied == 1 ? "" : "s") + ", snapshot " + snapshot;
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), business->id, std::nullopt, now,
                                       EventRecord::Kind::backedUp, summary, std::nullopt});
        });
    } catch (const DatabaseError& refused) {
        // The copy is whole: a store on a full disk, or with a damaged page,
        // is backed up even when its books cannot say so.
        if (!refused.isOutOfSpace() && !refused.isDamage()) {
            throw;
        }
        Log::note("Backup copy not recorded", LogField::error(refused));
    }

    // The file count leaves the snapshot out, while the byte total includes it.
    return {folder, snapshot, copied, static_cast<std::int64_t>(listed.size()), bytes};
}

// Reads only the manifest, so it does not check that the listed files still exist. None means that
// there is no usable manifest; a readable one without a file list still gives the time of the last
// backup.
std::optional<BackupCopy::Status> BackupCopy::status(const fs::path& destination,
                                                     std::string_view storeID) {
    if (!isFolderName(storeID)) {
        return std::nullopt;
    }
    nlohmann::json manifest;
    try {
        manifest = nlohmann::json::parse(readText(destination / storeID / manifestFileName));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!manifest.is_object()) {
        return std::nullopt;
    }
    Status status;
    if (const auto at = manifest.find("snapshot_at"); at != manifest.end() && at->is_string()) {
        status.last = DatabaseTimestamp::fromRecordText(at->get<std::string>());
    }
    const auto files = manifest.find("files");
    if (files == manifest.end() || !files->is_array()) {
        return status;
    }
    for (const nlohmann::json& entry : *files) {
        if (!entry.is_object()) {
            continue;
        }
        if (const auto path = entry.find("path"); path != entry.end() && path->is_string() &&
                                                  path->get<std::string>().starts_with("vault-")) {
            ++status.snapshots;
        }
        if (const auto bytes = entry.find("bytes"); bytes != entry.end()) {
            std::int64_t sum = 0;
            // A size that is no whole number, or that would overflow the total, is left out of the
            // sum, and the other entries still count.
            if (const auto value = wholeNumber(*bytes);
                value && !__builtin_add_overflow(status.bytes, *value, &sum)) {
                status.bytes = sum;
            }
        }
    }
    return status;
}

void BackupCopy::prune(const fs::path& backupFolder, Instant) {
    std::vector<std::string> names = snapshotNames(backupFolder);
    // The stamps have fixed width with the largest unit first, so descending text order puts the
    // newest first.
    std::sort(names.begin(), names.end(), std::greater<>());
    std::set<int> weeks;
    // The seven newest are kept whatever their dates. Of the older ones, the newest of each ISO
    // week is kept until four weeks are represented. With one snapshot a day up to Sunday 8
    // November 2026, 2 to 8 November stay, then 1 November and 25, 18 and 11 October.
    for (std::size_t i = 7; i < names.size(); ++i) {
        const std::string& name = names[i];
        // Cuts off "vault-" and ".sqlite": a name of 28 characters leaves the 15 of the stamp. A
        // name whose middle is no valid stamp belongs to no week and is removed once it falls
        // outside the first seven.
        const auto fields = stampFields(std::string_view(name).substr(6, name.size() - 13));
        bool keep = false;
        if (fields && weeks.size() < 4) {
            // The insertion succeeds only for a week not seen before, so a second, older snapshot
            // of the same week is not kept.
            keep = weeks.insert(isoWeekKey(*fields)).second;
        }
        if (!keep) {
            removeQuietly(backupFolder / name);
        }
    }
}

std::vector<BackupCopy::WalkedFile> BackupCopy::walk(const fs::path& root,
                                                     std::span<const std::string_view> folders) {
    std::vector<WalkedFile> files;
    for (std::string_view name : folders) {
        std::error_code error;
        // A folder that does not exist is skipped, so a store need not have all of them. A folder
        // that is itself a symbolic link is resolved and walked at its target.
        const fs::path base = fs::canonical(root / name, error);
        if (error) {
            continue;
        }
        fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied,
                                            error);
        for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
            std::error_code statusError;
            // The entry itself is examined, not what it links to, so symbolic links inside the
            // folders are left out.
            const auto status = it->symlink_status(statusError);
            if (statusError || status.type() != fs::file_type::regular) {
                continue;
            }
            const std::string fileName = it->path().filename().string();
            // Desktop metadata and the duplicates that sync clients make on conflicts are not the
            // store's own files, so they are neither copied nor listed.
            if (fileName == ".DS_Store" || fileName.find("conflicted copy") != std::string::npos ||
                fileName.find("(conflict") != std::string::npos) {
                continue;
            }
            // The path is put together from the folder's given name, not from the resolved base,
            // so the same file has the same relative path in the store and in the backup.
            std::string relative(name);
            relative += '/';
            relative += it->path().lexically_relative(base).generic_string();
            files.push_back({std::move(relative), size(it->path()).value_or(0)});
        }
    }
    // Directory order is unspecified; sorting makes the copy order and the manifest repeatable.
    std::sort(files.begin(), files.end(),
              [](const WalkedFile& a, const WalkedFile& b) { return a.path < b.path; });
    return files;
}

std::optional<std::int64_t> BackupCopy::size(const fs::path& file) {
    std::error_code error;
    const auto bytes = fs::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(bytes);
}

// Uses local time to the minute, so two runs within one minute share a snapshot name and the later
// replaces the earlier.
std::string BackupCopy::backupStamp(Instant instant) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(instant));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

// The reverse of backupStamp, exact to the minute. None for a malformed stamp or a time outside
// the range of an instant.
std::optional<Instant> BackupCopy::instantOfStamp(std::string_view stamp) {
    const auto fields = stampFields(stamp);
    if (!fields) {
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = fields->year - 1900;
    local.tm_mon = fields->month - 1;
    local.tm_mday = fields->day;
    local.tm_hour = fields->hour;
    local.tm_min = fields->minute;
    // A negative value lets mktime work out whether daylight saving time applied on that date.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    // An instant holds nanoseconds: some three centuries either side of 1970.
    constexpr auto limit =
        std::chrono::duration_cast<std::chrono::seconds>(Instant::duration::max()).count();
    // mktime reports failure as -1. The range is checked in seconds, before the conversion to a
    // finer unit could overflow.
    if (seconds == static_cast<std::time_t>(-1) || seconds > limit || seconds < -limit) {
        return std::nullopt;
    }
    return Instant(std::chrono::seconds(seconds));
}

} // namespace rz
