/*
 * Turns what a drag offers into files on disk: items are split into local files and promises, and
 * the promises write into a folder made for that one drop. Receiving makes the folder first, then
 * a counter shared by the promises' readers and a timer thread, and asks the promises last. The
 * counter hands the files on once, on whichever thread completes it. The direct-save promise keeps
 * its reader between being asked and hearing the sender's answer. Callbacks run with no lock of
 * these classes held, so they may call back in.
 */
#include "sources/DroppedFiles.h"

#include "core/HexDigit.h"
#include "core/PrivateFiles.h"
#include "core/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace rz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view dropInboxName = "Rizozazez Zudur Drops";
constexpr std::size_t dropNameLimit = 255;

[[noreturn]] void throwDropFolderError(const fs::path& path, const char* what, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// A version-4 UUID from the system's secure random source, in capitals.
std::string dropFolderName() {
    unsigned char bytes[16];
    std::size_t got = 0;
    // getrandom may be interrupted by a signal or give fewer bytes than asked for, so the loop
    // goes on filling from where it stopped.
    while (got < sizeof bytes) {
        const ssize_t more = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (more < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwDropFolderError({}, "no random bytes for a drop folder", errno);
        }
        got += static_cast<std::size_t>(more);
    }
    // The version goes into the high four bits (0xAB becomes 0x4B), the variant into the top two
    // bits of byte 8 (0xFF becomes 0xBF).
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// The path without a trailing separator, "." and ".." taken out.
fs::path dropStandardized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // "/a/b/" stays "/a/b/" when normalized and has an empty file name, so its parent "/a/b" is
    // taken. "/" has no relative part and stays as it is.
    if (normal.has_relative_path() && normal.filename().empty()) {
        normal = normal.parent_path();
    }
    return normal;
}

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
std::string dropCutUtf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    // text[end] is the first byte left out. While it is a continuation byte the cut moves back to
    // the start of that character: "aé" is the bytes 61 C3 A9, and a limit of 2 gives "a".
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end));
}

} // namespace

// MARK: Direct save

DirectSavePromise::DirectSavePromise(std::string proposedName,
                                     std::function<void(const std::string& url)> answer,
                                     std::string host)
    : proposedName_(std::move(proposedName)), answer_(std::move(answer)), host_(std::move(host)) {}

void DirectSavePromise::receive(const fs::path& folder, Reader reader) {
    const fs::path file = folder / safeFileName(proposedName_);
    {
        // Stored before the sender gets the URL, because its answer may arrive on another thread,
        // or from within `answer_`, before this method returns. That is also why `answer_` is
        // called after the lock is released.
        std::lock_guard guard(lock_);
        file_ = file;
        reader_ = std::move(reader);
    }
    answer_(fileUrl(host_, file));
}

void DirectSavePromise::finished(bool saved) {
    Reader reader;
    fs::path file;
    {
        std::lock_guard guard(lock_);
        if (!reader_ || !file_) {
            return;
        }
        // Taking the reader out is what makes a second answer return above; an answer that comes
        // before `receive` returns there too.
        reader = std::exchange(reader_, nullptr);
        file = *file_;
    }
    struct stat status {};
    // lstat does not follow links, so a symbolic link at the chosen name counts as a missing file,
    // just as a folder does.
    if (!saved) {
        reader(file, "the sending program did not save the file");
    } else if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        reader(file, "the saved file is not there");
    } else {
        reader(file, std::nullopt);
    }
}

std::string DirectSavePromise::safeFileName(std::string_view proposed) {
    if (const std::size_t slash = proposed.rfind('/'); slash != std::string_view::npos) {
        proposed.remove_prefix(slash + 1);
    }
    std::string name;
    for (const char c : proposed) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 letters stay whole.
        if (byte >= 0x20 && byte != 0x7F) {
            name += c;
        }
    }
    // With nothing but dots and spaces the search gives npos and the whole name is erased. ".."
    // thus ends as "Dropped file" and cannot lead out of the folder.
    name.erase(0, name.find_first_not_of(". "));
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    if (name.empty()) {
        return "Dropped file";
    }
    if (name.size() <= dropNameLimit) {
        return name;
    }
    // Too long: shorten the stem, keep a short extension.
    const std::size_t dot = name.rfind('.');
    // The 16 bytes include the dot. A 300-byte name ending in ".pdf" keeps those 4 bytes and has
    // its stem cut to 251, 255 in all; with a longer ending the name is cut as a whole.
    const std::string extension =
        dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : std::string();
    return dropCutUtf8(std::string_view(name).substr(0, name.size() - extension.size()),
                       dropNameLimit - extension.size()) +
           extension;
}

std::string DirectSavePromise::fileUrl(const std::string& host, const fs::path& file) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string url = "file://" + host;
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        // isalnum depends on the locale and may accept bytes above 0x7F, which have to be escaped:
        // "é" becomes %C3%A9.
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            url += c;
        } else if (c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += digits[byte >> 4];
            url += digits[byte & 0x0F];
        }
    }
    return url;
}

// MARK: Promised files

PromisedFiles::PromisedFiles(std::int64_t expected, Done done)
    : expected_(expected), done_(std::move(done)) {}

std::shared_ptr<PromisedFiles> PromisedFiles::start(std::int64_t expected,
                                                    std::chrono::milliseconds patience, Done done) {
    auto promised = std::make_shared<PromisedFiles>(expected, std::move(done));
    if (expected <= 0) {
        promised->finish();
        return promised;
    }
    // The patience keeps the counter alive until it runs out or the files
    // were handed on, whichever comes first.
    std::thread([promised, patience] { promised->waitOut(patience); }).detach();
    return promised;
}

void PromisedFiles::waitOut(std::chrono::milliseconds patience) {
    {
        std::unique_lock guard(lock_);
        // The predicate also covers a finish that ran before this thread began to wait, whose
        // notification it would have missed.
        handedOn_.wait_for(guard, patience, [this] { return finished_; });
    }
    finish();
}

void PromisedFiles::received(const fs::path& file, const std::optional<std::string>& error) {
    bool last = false;
    {
        std::lock_guard guard(lock_);
        if (!finished_ && !error) {
            files_.push_back(file);
        }
        // A failed file lowers the count without adding a path: with two expected, one file and
        // one error hand on a single file. The count is taken under the lock, but `finish` locks
        // again, so it has to be called after this block.
        --expected_;
        last = expected_ <= 0;
    }
    if (last) {
        finish();
    }
}

void PromisedFiles::finish() {
    Done done;
    std::vector<fs::path> files;
    {
        std::lock_guard guard(lock_);
        if (finished_) {
            return;
        }
        // Set under the lock, so when the timer thread and the last report arrive together, one of
        // them goes on and the other returns above.
        finished_ = true;
        done = std::move(done_);
        files = files_;
    }
    // Wakes the timer thread, which would otherwise sit out the rest of the patience.
    handedOn_.notify_all();
    if (done) {
        done(std::move(files));
    }
}

// MARK: Drops

fs::path DroppedFiles::inboxRoot() {
    if (const auto scratch = userScratchFolder()) {
        return *scratch / dropInboxName;
    }
    // Nowhere of the user's own: a name in the shared temporary folder, which
    // makeInbox refuses unless it is this user's private folder.
    return fs::temp_directory_path() /
           (std::string(dropInboxName) + "-" + std::to_string(::geteuid()));
}

std::optional<fs::path> DroppedFiles::localFile(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (url.size() < scheme.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
            return std::nullopt;
        }
    }
    url.remove_prefix(scheme.size());
    const std::size_t slash = url.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = url.substr(0, slash);
    if (!host.empty() && host != "localhost") {
        return std::nullopt;
    }
    std::string_view encoded = url.substr(slash);
    // A "?" or "#" that belongs to the file name arrives as %3F or %23 and is decoded after this
    // cut.
    encoded = encoded.substr(0, encoded.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        // Both digits must lie inside the text, so a path ending in "%4" is refused. %00 is
        // refused as well, because system calls would take the path to end there. %C3 gives 12 *
        // 16 + 3 = 195.
        const int high = i + 2 < encoded.size() ? hexDigitValue(encoded[i + 1]) : -1;
        const int low = high >= 0 ? hexDigitValue(encoded[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return fs::path(path);
}

DroppedItems DroppedFiles::read(const std::vector<DraggedItem>& items) {
    DroppedItems dropped;
    for (const DraggedItem& item : items) {
        if (item.url) {
            if (const std::optional<fs::path> file = localFile(*item.url)) {
                dropped.files.push_back(*file);
                continue;
            }
        }
        if (item.promise) {
            dropped.promises.push_back(item.promise);
        }
    }
    return dropped;
}

fs::path DroppedFiles::makeInbox(const fs::path& root) {
    if (root.has_parent_path() && !PrivateFiles::createFolders(root.parent_path())) {
        throwDropFolderError(root.parent_path(), "cannot create the folder", errno);
    }
    // An existing entry is accepted for now; the checks on the opened folder decide whether it may
    // be used.
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        throwDropFolderError(root, "cannot create the folder", errno);
    }
    // Whatever is at that name now: it must be our own private folder itself,
    // not a link to one, nor a folder someone else made or may enter.
    const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        throwDropFolderError(root, "cannot open the drop inbox", errno);
    }
    struct stat status {};
    // Owner and mode are read from the open descriptor, and the drop folder is made through the
    // same descriptor, so the folder checked is the one written to even if the name is replaced in
    // between. A mode of 0750 leaves 050 under the mask and is refused.
    const bool checked = ::fstat(folder, &status) == 0;
    if (!checked || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        ::close(folder);
        throwDropFolderError(root, "the drop inbox is not a private folder of this user's",
                             checked ? EPERM : errno);
    }
    const std::string name = dropFolderName();
    const int made = ::mkdirat(folder, name.c_str(), 0700);
    // Kept before close, which may change errno.
    const int error = errno;
    ::close(folder);
    if (made != 0) {
        throwDropFolderError(root / name, "cannot create the folder", error);
    }
    return root / name;
}

void DroppedFiles::receive(
    const std::vector<std::shared_ptr<FilePromise>>& promises, std::chrono::milliseconds patience,
    std::function<void(const fs::path& folder, std::vector<fs::path> files)> done,
    const fs::path& root) {
    // Comes first so that a throw leaves no timer thread behind and no promise asked.
    const fs::path folder = makeInbox(root);
    std::int64_t expected = 0;
    for (const auto& promise : promises) {
        // Promises naming no type and three types are expected to bring 1 + 3 = 4 files. The total
        // is complete before any promise is asked, so one that reports from within `receive`
        // cannot end the count early.
        expected +=
            std::max<std::int64_t>(1, static_cast<std::int64_t>(promise->fileTypes().size()));
    }
    const std::shared_ptr<PromisedFiles> promised = PromisedFiles::start(
        expected, patience, [folder, done = std::move(done)](std::vector<fs::path> files) {
            done(folder, std::move(files));
        });
    for (const auto& promise : promises) {
        // Each reader shares ownership of the counter, so a report that comes after the patience
        // has run out still finds it alive.
        promise->receive(folder,
                         [promised](const fs::path& file, std::optional<std::string> error) {
                             promised->received(file, error);
                         });
    }
}

void DroppedFiles::discard(const fs::path& folder, const fs::path& root) {
    const fs::path standardFolder = dropStandardized(folder);
    // Both paths are normalized first: with root "/r", the folder "/r/x/.." becomes "/r", whose
    // parent is "/", and is left alone. The file name test covers "/" given as both, since "/" is
    // its own parent.
    if (standardFolder.parent_path() != dropStandardized(root) || !standardFolder.has_filename()) {
        return;
    }
    std::error_code ignored;
    fs::remove_all(standardFolder, ignored);
}

// Nothing here tells a leftover from a drop still arriving, so this must run before any `receive`
// into the same root.
void DroppedFiles::discardLeftovers(const fs::path& root) {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace rz
