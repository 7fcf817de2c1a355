/*
 * Keeps a record on disk of what was handed in until each item is dealt with, so that work cut
 * short can be taken up again. A run is one folder holding a list, copies of some items and a log
 * of finished positions. begin builds it under a dotted name and renames it into place, done adds
 * to the log, and forget renames the folder away before deleting it. pending reads the unfinished
 * runs back and sweeps away dotted folders, so it must not run while begin is still writing.
 * known_ mirrors the runs in memory without a lock, so calls on one journal must not overlap.
 */
#include "intake/HandedInJournal.h"

#include "core/Log.h"
#include "core/LogField.h"
#include "core/PrivateFiles.h"
#include "core/UUIDv7.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rz {
namespace {

namespace fs = std::filesystem;

// These names are part of the format on disk: runs already written are found by them.
constexpr std::string_view listName = "run.json";
constexpr std::string_view doneName = "done";
// A list longer than this was never written by the program.
constexpr std::uintmax_t largestList = 16'000'000;

// Takes the error as a value because errno may be overwritten by calls made before the throw.
[[noreturn]] void fail(const fs::path& path, int error, const char* what) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// A file's own sync does not cover its entry in the folder, so new names and renames need this to
// outlast a power cut. A failure here is passed over without a report.
void syncFolder(const fs::path& folder) {
    if (const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The file's bytes, read whole; none when it cannot be read.
std::optional<std::string> contentsOf(const fs::path& file, std::uintmax_t largest) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    // The size is checked before memory is taken for it.
    if (error || size > largest) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Asks for exactly the size measured, so a file that has become shorter since gives none
    // rather than a part. An empty file gives an empty text, not none.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return bytes;
}

// A copy of `from` at `to`, on disk before it returns.
void copyDurably(const fs::path& from, const fs::path& to) {
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        fail(from, errno, "cannot read a handed-in file");
    }
    // O_EXCL refuses a name that already exists instead of writing over it, and the mode leaves
    // the copy to its owner alone.
    const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (target < 0) {
        // Saved first, since closing the source may change errno.
        const int error = errno;
        ::close(source);
        fail(to, error, "cannot keep a handed-in file");
    }
    char buffer[1 << 16];
    bool copied = true;
    while (copied) {
        const ssize_t read = ::read(source, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file and counts as success; a negative result other than an
        // interruption ends the copy as failed.
        if (read <= 0) {
            copied = read == 0;
            break;
        }
        copied = PrivateFiles::writeAll(target,
                                        std::string_view(buffer, static_cast<std::size_t>(read)));
    }
    // A copy that was written but could not be synced counts as failed too. What is left of the
    // target is removed by the clean-up in begin.
    copied = copied && ::fsync(target) == 0;
    const int error = errno;
    ::close(source);
    ::close(target);
    if (!copied) {
        fail(to, error, "cannot keep a handed-in file");
    }
}

// A run folder's name as the journal makes them: an id's letters only.
bool isRunName(std::string_view name) {
    // Dots and slashes are refused, so a name that passes cannot lead out of the folder it is
    // joined to. Plain decimal positions pass as well, which is why readRun can use this test for
    // the names of kept copies.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
    });
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // A value of another type is treated like a missing one, so get cannot throw for it.
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// The positions crossed out in a run's log: one decimal a line; a last line
// cut short by a crash counts for nothing.
std::set<std::size_t> crossedOut(const fs::path& log) {
    std::set<std::size_t> done;
    const auto text = contentsOf(log, largestList);
    // No log yet means that nothing has been crossed out.
    if (!text) {
        return done;
    }
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = text->find('\n', start);
        // A line counts once its line break is there: "0\n2\n1" crosses out 0 and 2, because the
        // final 1 may be the start of 12.
        if (end == std::string::npos) {
            break;
        }
        std::size_t index = 0;
        const char* first = text->data() + start;
        const char* last = text->data() + end;
        // The whole line must be a number; "2x" and an empty line are skipped and reading goes on.
        if (const auto [stop, error] = std::from_chars(first, last, index);
            error == std::errc() && stop == last) {
            done.insert(index);
        }
        start = end + 1;
    }
    return done;
}

std::optional<HandedInJournal::Run> readRun(const fs::path& folder, std::string_view storeID) {
    const auto text = contentsOf(folder / listName, largestList);
    if (!text) {
        return std::nullopt;
    }
    const nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    // Text that does not parse gives a value that is no object, so it ends here too. Another
    // store's run is also none to this caller, which leaves it on disk untouched.
    if (!list.is_object() || optionalText(list, "store") != storeID) {
        return std::nullopt;
    }
    HandedInJournal::Run run;
    run.id = folder.filename().string();
    run.storeID = std::string(storeID);
    run.businessID = optionalText(list, "business");
    run.kind = optionalText(list, "kind").value_or("");
    run.fit = optionalText(list, "fit");
    if (const auto at = list.find("at"); at != list.end() && at->is_number_integer()) {
        run.at = Instant(std::chrono::milliseconds(at->get<std::int64_t>()));
    }
    const auto items = list.find("items");
    if ((run.kind != "files" && run.kind != "pictures") || items == list.end() ||
        !items->is_array()) {
        return std::nullopt;
    }
    for (const nlohmann::json& entry : *items) {
        // One bad entry rejects the whole run: leaving it out would shift the items after it away
        // from the positions in the log.
        if (!entry.is_object()) {
            return std::nullopt;
        }
        HandedInJournal::Item item;
        item.name = optionalText(entry, "name").value_or("");
        if (const auto original = optionalText(entry, "original")) {
            item.original = fs::path(*original);
        }
        // A kept copy is named by the journal, inside the run's own folder.
        if (const auto kept = optionalText(entry, "kept"); kept && isRunName(*kept)) {
            item.kept = folder / ("kept-" + *kept);
        }
        run.items.push_back(std::move(item));
    }
    const std::set<std::size_t> done = crossedOut(folder / doneName);
    // With three items and a log of 0 and 2, pending becomes just 1. Positions in the log beyond
    // the list have no effect.
    for (std::size_t index = 0; index < run.items.size(); ++index) {
        if (!done.contains(index)) {
            run.pending.push_back(index);
        }
    }
    return run;
}

} // namespace

HandedInJournal::HandedInJournal(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Returns once the run is on disk under its final name. A failure throws and takes the half-built
// folder with it, so the caller never holds an id for an incomplete run.
std::string HandedInJournal::begin(std::string_view storeID,
                                   const std::optional<std::string>& businessID,
                                   std::string_view kind, const std::optional<std::string>& fit,
                                   const std::vector<Handed>& handed, Instant now) {
    if (!PrivateFiles::createFolders(folder_)) {
        fail(folder_, errno, "cannot make the journal's folder");
    }
    // UUIDv7 begins with the time, so names sort by when the runs were begun, which pending uses
    // for its order.
    const std::string id = UUIDv7::make(now);
    // The leading dot marks the folder as unfinished; pending deletes such folders instead of
    // reading them.
    const fs::path writing = folder_ / ("." + id);
    if (::mkdir(writing.c_str(), 0700) != 0) {
        fail(writing, errno, "cannot write to the journal");
    }
    try {
        nlohmann::json items = nlohmann::json::array();
        for (std::size_t index = 0; index < handed.size(); ++index) {
            const Handed& one = handed[index];
            nlohmann::json entry{{"name", one.name}};
            // Copies are named by position because two items may be handed in under the same name.
            const std::string keptName = std::to_string(index);
            // Bytes come before a file when both are given. A file with keep set is copied, and
            // one without is recorded by its path alone, so it must stay where it is until the
            // item is done.
            if (one.bytes) {
                if (const int error =
                        PrivateFiles::replace(writing / ("kept-" + keptName), *one.bytes)) {
                    fail(writing, error, "cannot keep handed-in bytes");
                }
                entry["kept"] = keptName;
            } else if (one.file && one.keep) {
                copyDurably(*one.file, writing / ("kept-" + keptName));
                entry["kept"] = keptName;
            }
            if (one.file && !one.keep) {
                entry["original"] = one.file->string();
            }
            items.push_back(std::move(entry));
        }
        nlohmann::json list{
            {"store", std::string(storeID)},
            {"kind", std::string(kind)},
            {"at",
             std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()},
            {"items", std::move(items)}};
        if (businessID) {
            list["business"] = *businessID;
        }
        if (fit) {
            list["fit"] = *fit;
        }
        // Names need not be valid UTF-8; the replace handler puts a substitute character for bad
        // bytes where the default would throw.
        const std::string text =
            list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (const int error = PrivateFiles::replace(writing / listName, text)) {
            fail(writing, error, "cannot write the journal's list");
        }
        // The list and copies must be on disk before the rename, or a crash could leave a run
        // under its final name with entries missing.
        syncFolder(writing);
        // From here on the run exists for pending; before this it counts as never begun.
        if (::rename(writing.c_str(), (folder_ / id).c_str()) != 0) {
            fail(writing, errno, "cannot write to the journal");
        }
        syncFolder(folder_);
        known_[id] = Known{handed.size(), {}};
    } catch (...) {
        // The clean-up's own error is dropped so that the caller gets the first failure.
        std::error_code ignored;
        fs::remove_all(writing, ignored);
        throw;
    }
    return id;
}

// Crosses one item out, and clears the run with its kept copies once nothing is left. Call it
// after the item has been dealt with, because pending will not offer that item again.
void HandedInJournal::done(std::string_view id, std::size_t index) {
    if (!isRunName(id)) {
        return;
    }
    const fs::path run = folder_ / std::string(id);
    auto known = known_.find(id);
    // A run begun by an earlier process is not in memory yet, so its item count and log are read
    // back once and kept.
    if (known == known_.end()) {
        Known read;
        const std::optional<std::string> list = contentsOf(run / listName, largestList);
        const nlohmann::json parsed =
            list ? nlohmann::json::parse(*list, nullptr, false) : nlohmann::json();
        if (parsed.is_object() && parsed.contains("items") && parsed["items"].is_array()) {
            read.count = parsed["items"].size();
        }
        read.crossed = crossedOut(run / doneName);
        known = known_.emplace(std::string(id), std::move(read)).first;
    }
    known->second.crossed.insert(index);
    // A count of zero means an empty or unreadable list. Nothing can then be called complete, and
    // the position is just logged.
    bool every = known->second.count > 0;
    for (std::size_t each = 0; each < known->second.count && every; ++each) {
        every = known->second.crossed.contains(each);
    }
    // The last position is not logged, since the whole folder goes. The entry that known refers to
    // is erased by forget, so it must not be used afterwards.
    if (every) {
        forget(id);
        return;
    }
    // Appending leaves the earlier lines untouched, so a crash during the write can spoil the new
    // line at most.
    const int log =
        ::open((run / doneName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const std::string line = std::to_string(index) + "\n";
    const bool written = log >= 0 && PrivateFiles::writeAll(log, line) && ::fsync(log) == 0;
    if (log >= 0) {
        ::close(log);
    }
    // Noted and not thrown: the item stays crossed out in memory, but after a restart it may be
    // offered as pending again.
    if (!written) {
        Log::note("A handed-in file could not be crossed out of the journal");
    }
}

void HandedInJournal::forget(std::string_view id) {
    if (!isRunName(id)) {
        return;
    }
    // The memory entry goes first and stays gone even if the rename below fails; a later done
    // would read the run from disk again.
    if (const auto known = known_.find(id); known != known_.end()) {
        known_.erase(known);
    }
    // Renamed first: a run half removed is never read as pending.
    const fs::path run = folder_ / std::string(id);
    const fs::path gone = folder_ / ("." + std::string(id) + ".gone");
    std::error_code error;
    fs::rename(run, gone, error);
    // The run keeps its name in this case, so pending can still find it.
    if (error) {
        Log::note("A journal's run could not be cleared", LogField::code("error", error.message()));
        return;
    }
    // The rename is synced before anything is deleted. If the removal below stops halfway, the
    // dotted name lets the next pending finish it.
    syncFolder(folder_);
    fs::remove_all(gone, error);
}

// Gives the store's unfinished runs, oldest first, and tidies the folder on the way. Runs it
// cannot read are left where they are.
std::vector<HandedInJournal::Run> HandedInJournal::pending(std::string_view storeID) {
    std::vector<Run> runs;
    std::error_code error;
    std::vector<fs::path> folders;
    // The paths are gathered first because the loop below renames and deletes folders in the one
    // being listed. A journal folder that does not exist yet sets the error and gives no runs.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string name = folder.filename().string();
        if (name.starts_with(".")) {
            // Never finished being written, or half cleared away.
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            continue;
        }
        // Links are passed over, so a run is read only from a real folder inside the journal.
        if (!isRunName(name) || fs::is_symlink(folder) || !fs::is_directory(folder)) {
            continue;
        }
        std::optional<Run> run;
        // An exception from one run leaves it empty and skips it, so the other runs are still
        // returned.
        try {
            run = readRun(folder, storeID);
        } catch (const std::exception&) {
        }
        if (!run) {
            continue;
        }
        // A run begun with no items ends up here as well, since done never clears a run whose
        // count is zero.
        if (run->pending.empty()) {
            forget(run->id);
            continue;
        }
        runs.push_back(std::move(*run));
    }
    return runs;
}

} // namespace rz
