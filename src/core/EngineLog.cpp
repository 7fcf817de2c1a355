/*
 * Writes log lines to one text file a month, through a single worker thread, so that noting a line
 * never waits for the disk. The calling thread takes the time and builds the text, then queues an
 * append; the worker stamps the line, opens the month's file and applies the age and size limits.
 * Everything in Disk is touched by the worker alone and so needs no lock, while the verbose period
 * is shared between threads under lock_. Until a folder is attached, lines are held in memory and
 * written once one arrives.
 */
#include "core/EngineLog.h"

#include "core/Preferences.h"
#include "core/PrivateFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <fmt/format.h>
#include <future>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unicode/timezone.h>
#include <unistd.h>

namespace rz {
namespace {

using namespace std::chrono;

// Bounds the memory used by lines that wait for a folder.
constexpr std::size_t pendingLimit = 500;
constexpr std::string_view fieldSeparator = " \xC2\xB7 "; // space, U+00B7, space

constexpr auto levels = rawTextCases<EngineLog::Level>({
    {EngineLog::Level::normal, "normal"},
    {EngineLog::Level::verbose, "verbose"},
});

// The log that EngineLog::Scope has bound on this thread; null makes current() fall back to
// shared().
thread_local EngineLog* boundLog = nullptr;

// Joins the event and its fields into one line: the event "Log level changed" with a field "level"
// of value "verbose" becomes "Log level changed · level verbose".
std::string assembleLine(std::string_view event, std::span<const LogField> fields) {
    std::string line(event);
    for (const auto& field : fields) {
        line += fieldSeparator;
        line += field.name();
        line += ' ';
        line += field.value();
    }
    return line;
}

// Empty pieces are dropped, so neighbouring, leading or trailing dashes add nothing. The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> piecesBetweenDashes(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const auto dash = text.find('-');
        const auto piece = text.substr(0, dash);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (dash == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dash + 1);
    }
    return pieces;
}

// A decimal integer with an optional "+" (a "-" never reaches here: texts are
// split at it).
std::optional<std::int64_t> decimal(std::string_view piece) {
    // std::from_chars does not accept a leading "+", so it is taken off first.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
    }
    if (piece.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Both checks are needed: the error covers text without digits and numbers beyond 64 bits, the
    // end position covers trailing characters, as in "12a".
    if (error != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

// year × 12 + month − 1 when the month text gives exactly two numbers.
std::optional<std::int64_t> monthIndex(std::string_view month) {
    std::vector<std::int64_t> numbers;
    for (auto piece : piecesBetweenDashes(month)) {
        if (auto number = decimal(piece)) {
            numbers.push_back(*number);
        }
    }
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    // Numbering months without a break makes an age in months a plain subtraction, also across a
    // year's end: "2024-03" gives 2024 × 12 + 3 − 1 = 24290 and "2023-12" gives 24287, three
    // months earlier.
    return numbers[0] * 12 + numbers[1] - 1;
}

// The last `keep` bytes of a file (all of it when shorter). Only the tail of a
// file being cut survives, so reading the rest would be wasted work.
std::optional<std::string> readTail(const std::filesystem::path& file, std::size_t keep) {
    // O_NOFOLLOW makes the opening fail when the last part of the path is a symbolic link.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    // A file of 1000 bytes with a keep of 400 is read from offset 600; one no longer than keep is
    // read from its start.
    const auto from = static_cast<off_t>(size > keep ? size - keep : 0);
    std::string content;
    std::string buffer(1 << 20, '\0');
    for (off_t at = from;;) {
        const ssize_t got = ::pread(descriptor, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file and returns what was gathered; a negative count is a real
        // failure and gives nothing, so a partly read tail is never taken for the whole.
        if (got <= 0) {
            ::close(descriptor);
            return got == 0 ? std::optional(std::move(content)) : std::nullopt;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
        at += got;
    }
}

// Creates the folder and any missing parents with mode 0700, and narrows an
// existing log folder to 0700. Failures are left for the file opening to meet.
void createPrivateFolder(const std::filesystem::path& folder) {
    PrivateFiles::createFolders(folder);
    ::chmod(folder.c_str(), 0700);
}

void deleteFile(const std::filesystem::path& file) {
    ::unlink(file.c_str());
}

} // namespace

// The state only the worker touches.
struct EngineLog::Disk {
    // An empty zone name means the system's default zone. Both ICU calls hand over ownership of
    // the zone, which the unique_ptr takes.
    Disk(std::int64_t cap, std::int64_t months, Clock clock, const std::string& timeZone)
        : maxBytes(cap), keepMonths(months), now(std::move(clock)),
          zone(timeZone.empty()
                   ? icu::TimeZone::createDefault()
                   : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone))) {}

    ~Disk() { closeHandle(); }

    const std::int64_t maxBytes;
    const std::int64_t keepMonths;
    const Clock now;
    const std::unique_ptr<icu::TimeZone> zone;

    std::optional<std::filesystem::path> folder;
    // Lines noted while there is no folder, oldest first, each with the time it was noted.
    std::deque<std::pair<Instant, std::string>> pending;
    int handle = -1;
    // The month that append() last opened a file for; empty after attach(), so that the next line
    // opens one.
    std::string handleMonth;
    // Running size of the log files in the folder: prune() and shrink() measure it afresh,
    // append() adds to it. This spares a directory scan for each line.
    std::int64_t totalBytes = 0;

    struct LocalTime {
        year_month_day date;
        hh_mm_ss<milliseconds> time;
        int offsetMinutes;
    };

    // Splits an instant into local date and time. The offset is looked up for that very instant,
    // so lines on either side of a daylight saving change each carry their own.
    LocalTime localTime(Instant at) const {
        const auto utc = floor<milliseconds>(at);
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0;
        int32_t daylight = 0;
        // The false says that the time given is UTC, not local wall time.
        zone->getOffset(static_cast<UDate>(utc.time_since_epoch().count()), false, raw, daylight,
                        status);
        // When ICU reports a failure the line is stamped in UTC with "+00:00" rather than lost.
        const std::int64_t offset = U_FAILURE(status) ? 0 : std::int64_t{raw} + daylight;
        const auto local = utc + milliseconds(offset);
        // Flooring, unlike truncation, goes to the earlier midnight for times before 1970 as well,
        // so the time of day is never negative.
        const auto day = floor<days>(local);
        return {year_month_day(day), hh_mm_ss<milliseconds>(local - day),
                static_cast<int>(offset / 60'000)};
    }

    // "yyyy-MM-dd HH:mm:ss.SSS xxx".
    static std::string stamp(const LocalTime& local) {
        // The sign is printed on its own, so the division and remainder must work on the absolute
        // value: −210 minutes becomes "-03:30".
        const int offset = std::abs(local.offsetMinutes);
        return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} {}{:02}:{:02}",
                           static_cast<int>(local.date.year()),
                           static_cast<unsigned>(local.date.month()),
                           static_cast<unsigned>(local.date.day()), local.time.hours().count(),
                           local.time.minutes().count(), local.time.seconds().count(),
                           local.time.subseconds().count(), local.offsetMinutes < 0 ? '-' : '+',
                           offset / 60, offset % 60);
    }

    // "yyyy-MM".
    static std::string month(const LocalTime& local) {
        return fmt::format("{:04}-{:02}", static_cast<int>(local.date.year()),
                           static_cast<unsigned>(local.date.month()));
    }

    void closeHandle() {
        if (handle >= 0) {
            ::close(handle);
            // Resetting to -1 makes a second call harmless and tells append() and flush() that no
            // file is open.
            handle = -1;
        }
    }

    void openHandle(const std::filesystem::path& file) {
        // O_APPEND puts every write at the file's current end, so a file from an earlier run is
        // continued, not overwritten.
        handle = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (handle >= 0) {
            ::fchmod(handle, 0600); // a file left wider by someone else is narrowed too
        }
    }

    // Writes one line, or holds it while there is no folder. The file is chosen by the line's own
    // time, not by the time of writing, so a held line lands in the month it was noted in.
    void append(Instant at, std::string_view line) {
        if (!folder) {
            pending.emplace_back(at, line);
            // The oldest lines go first, which leaves the latest 500.
            while (pending.size() > pendingLimit) {
                pending.pop_front();
            }
            return;
        }
        const LocalTime local = localTime(at);
        const std::string m = month(local);
        std::string bytes = stamp(local);
        bytes += "  ";
        bytes += line;
        bytes += '\n';
        if (m != handleMonth) {
            closeHandle();
            // Pruning before the opening sets totalBytes to what is already in the folder,
            // including an existing file of this month; the bytes written below are then added
            // just once.
            prune(m);
            openHandle(*folder / fileName(m));
            handleMonth = m;
        }
        if (handle < 0 || !PrivateFiles::writeAll(handle, bytes)) {
            return; // the line is lost; nothing else changes
        }
        totalBytes += static_cast<std::int64_t>(bytes.size());
        if (totalBytes > maxBytes) {
            shrink();
        }
    }

    // Moves the log to another folder, or back to holding lines in memory when given none.
    // Clearing handleMonth forces the next append() to open a file in the new folder.
    void attach(std::optional<std::filesystem::path> newFolder) {
        closeHandle();
        handleMonth.clear();
        folder = std::move(newFolder);
        if (!folder) {
            return;
        }
        createPrivateFolder(*folder);
        prune(month(localTime(now())));
        // The held lines are moved out before the replay, which goes through append(); with the
        // folder now set, they are written with their original times instead of being held again.
        auto held = std::move(pending);
        pending.clear();
        for (const auto& [at, line] : held) {
            append(at, line);
        }
    }

    // Deletes the files that are keepMonths or more months old and recounts the rest into
    // totalBytes. With keepMonths at 3 and "2024-03" as the current month, "2023-12" is 3 months
    // old and goes, while "2024-01" is 2 months old and stays.
    void prune(std::string_view currentMonth) {
        if (!folder) {
            return;
        }
        const std::int64_t index = monthIndex(currentMonth).value_or(0);
        std::int64_t counted = 0;
        for (const auto& file : files(*folder)) {
            const auto fileIndex = monthIndex(monthOf(file.filename().string()).value_or(""));
            if (fileIndex && index - *fileIndex >= keepMonths) {
                deleteFile(file);
            } else {
                counted += size(file);
            }
        }
        totalBytes = counted;
    }

    // Brings the log back under maxBytes in two stages: whole files of other months go first, and
    // only if that is not enough is the current file cut to its tail.
    void shrink() {
        if (!folder) {
            return;
        }
        const auto current = *folder / fileName(handleMonth);
        // files() sorts by name, which is by month, so the oldest file goes first and deletion
        // stops as soon as the total fits.
        for (const auto& file : files(*folder)) {
            if (file == current) {
                continue;
            }
            if (totalBytes > maxBytes) {
                totalBytes -= size(file);
                deleteFile(file);
            }
        }
        if (totalBytes <= maxBytes) {
            return;
        }
        // Keeping half the cap, not all of it, leaves room for new lines, so the file is not
        // rewritten at every append. With a cap of 1000 bytes, about 500 survive.
        const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(maxBytes / 2, 0));
        const auto content = readTail(current, keep);
        if (!content) {
            return; // the handle stays open; the next write tries again
        }
        // The open handle belongs to the file about to be replaced, so it is closed here and the
        // path is opened again afterwards.
        closeHandle();
        std::string_view tail(*content);
        // The tail may start in the middle of a line; everything up to the first line feed is
        // dropped so that the file begins with a whole one.
        if (const auto lineFeed = tail.find('\n'); lineFeed != std::string_view::npos) {
            tail.remove_prefix(lineFeed + 1);
        }
        const LogField markerFields[] = {LogField::choice("reason", "size cap"),
                                         LogField::bytes("cap", maxBytes)};
        std::string replacement = stamp(localTime(now())) + "  " +
                                  assembleLine("Older lines removed", markerFields) + "\n";
        replacement += tail;
        PrivateFiles::replace(current, replacement);
        openHandle(current);
        // Measured from the disk rather than computed, so the total is right whether or not the
        // replacement succeeded.
        std::int64_t sum = 0;
        for (const auto& file : files(*folder)) {
            sum += size(file);
        }
        totalBytes = sum;
    }
};

// One worker thread that runs the handed-over tasks in order.
struct EngineLog::Queue {
    Queue() : worker([this] { run(); }) {}

    // Sets the flag under the mutex so that the worker cannot miss it between testing its
    // condition and going to sleep. The join then waits for all queued tasks to run.
    ~Queue() {
        {
            std::lock_guard guard(mutex);
            stopping = true;
        }
        wake.notify_one();
        worker.join();
    }

    void push(std::function<void()> task) {
        {
            std::lock_guard guard(mutex);
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }

    // The worker's loop. A task is taken under the mutex but run after its release, so threads
    // pushing new tasks do not wait for disk work.
    void run() {
        ::pthread_setname_np(::pthread_self(), "rz.engine-log");
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock guard(mutex);
                wake.wait(guard, [this] { return stopping || !tasks.empty(); });
                // Testing for an empty queue rather than for stopping is what lets the remaining
                // tasks finish before the thread ends.
                if (tasks.empty()) {
                    return; // stopping, and everything handed over is done
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            try {
                task();
            } catch (...) {
                // A failure inside the log (memory, the time zone) costs that work,
                // never the application.
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread worker; // last: starts once the members above exist
};

RZ_RAW_TEXT_CASES(EngineLog::Level, levels);

EngineLog::Clock EngineLog::systemClock() {
    return [] { return time_point_cast<nanoseconds>(system_clock::now()); };
}

EngineLog::EngineLog(std::optional<std::filesystem::path> folder,
                     std::shared_ptr<Preferences> preferences, std::int64_t byteCap,
                     std::int64_t monthsKept, Clock now, std::string timeZone)
    : now_(std::move(now)), defaults_(std::move(preferences)),
      disk_(std::make_unique<Disk>(byteCap, monthsKept, now_, timeZone)),
      queue_(std::make_unique<Queue>()) {
    // Without preferences the log still works, but a verbose period lasts no longer than this
    // object.
    if (defaults_) {
        try {
            verboseUntilValue_ = defaults_->instant(verboseUntilKey);
        } catch (...) {
            // An unreadable preference means no verbose period.
        }
    }
    if (folder) {
        // Goes through the queue like any other task, so the constructor does not wait for the
        // folder, and lines noted later are handled after it.
        attach(std::move(folder));
    }
}

EngineLog::~EngineLog() {
    // The queue must go before disk_, because its remaining tasks still use disk_.
    queue_.reset(); // runs what is left, then joins the worker
}

EngineLog& EngineLog::shared() {
    // Starts without a folder, so lines noted early are held until attach() names one.
    static EngineLog log(std::nullopt, Preferences::standard());
    return log;
}

EngineLog& EngineLog::current() {
    return boundLog != nullptr ? *boundLog : shared();
}

// Binds a log to the current thread only. Scopes nest, since each restores the binding it found;
// they must therefore end in reverse order and on the thread that made them.
EngineLog::Scope::Scope(EngineLog& log) : previous_(boundLog) {
    boundLog = &log;
}

EngineLog::Scope::~Scope() {
    boundLog = previous_;
}

void EngineLog::enqueue(std::function<void()> task) {
    queue_->push(std::move(task));
}

// Runs a task on the worker, after everything queued before it, and waits for it. The captures by
// reference hold because this frame outlives the task. Calling it from the worker would deadlock,
// as the task could not start until the current one ends.
void EngineLog::runAndWait(std::function<void()> task) {
    std::promise<void> done;
    auto finished = done.get_future();
    enqueue([&task, &done] {
        try {
            task();
        } catch (...) {
        }
        // Reached even when the task threw, so the caller is always released.
        done.set_value();
    });
    finished.wait();
}

void EngineLog::attach(std::optional<std::filesystem::path> folder) {
    try {
        enqueue([this, folder = std::move(folder)]() mutable { disk_->attach(std::move(folder)); });
    } catch (...) {
    }
}

std::optional<Instant> EngineLog::verboseUntil() const {
    const Instant now = now_();
    std::lock_guard guard(lock_);
    // The period ends by comparison alone, with no timer: at the stored instant itself it is
    // already over.
    if (verboseUntilValue_ && *verboseUntilValue_ > now) {
        return verboseUntilValue_;
    }
    return std::nullopt;
}

EngineLog::Level EngineLog::level() const {
    return verboseUntil() ? Level::verbose : Level::normal;
}

void EngineLog::setLevel(Level level) {
    std::optional<Instant> until;
    if (level == Level::verbose) {
        until = now_() + verboseLasts;
    }
    {
        // The lock covers just the assignment; the preferences are written, and the change is
        // noted, after its release.
        std::lock_guard guard(lock_);
        verboseUntilValue_ = until;
    }
    if (defaults_) {
        try {
            if (until) {
                defaults_->setInstant(verboseUntilKey, *until);
            } else {
                defaults_->removeValue(verboseUntilKey);
            }
        } catch (...) {
            // The level holds for this run; it just will not survive a restart.
        }
    }
    note("Log level changed", LogField::value("level", level));
}

void EngineLog::note(LogLiteral event, std::initializer_list<LogField> fields) {
    write(event.text(), std::span<const LogField>(fields.begin(), fields.size()));
}

void EngineLog::note(LogLiteral event, const std::vector<LogField>& fields) {
    write(event.text(), fields);
}

void EngineLog::write(std::string_view event, std::span<const LogField> fields) {
    try {
        const Instant at = now_();
        // The text is assembled before the task is queued, so the event and fields need not
        // outlive this call. The instant is captured too, so a delay in the queue does not change
        // the stamp.
        enqueue([this, at, line = assembleLine(event, fields)] { disk_->append(at, line); });
    } catch (...) {
        // Writing a line never fails its caller.
    }
}

// Waits its turn behind the lines already queued, so those are written before fsync asks for them
// to reach the disk.
void EngineLog::flush() {
    runAndWait([this] {
        if (disk_->handle >= 0) {
            ::fsync(disk_->handle);
        }
    });
}

// Being queued, the listing also covers files created by lines noted before the call.
std::vector<std::filesystem::path> EngineLog::files() {
    std::vector<std::filesystem::path> found;
    runAndWait([this, &found] {
        if (disk_->handle >= 0) {
            ::fsync(disk_->handle);
        }
        if (disk_->folder) {
            found = files(*disk_->folder);
        }
    });
    return found;
}

std::optional<std::filesystem::path> EngineLog::folderURL() {
    std::optional<std::filesystem::path> folder;
    // The folder is read on the worker because attach() changes it there without a lock.
    runAndWait([this, &folder] { folder = disk_->folder; });
    return folder;
}

std::string EngineLog::fileName(std::string_view month) {
    return "engine-" + std::string(month) + ".log";
}

// The reverse of fileName(), and the test for which files belong to the log: "engine-2024-03.log"
// gives "2024-03", while "engine-24-3.log" is refused for its lengths. Names refused here are
// never pruned, counted or listed.
std::optional<std::string> EngineLog::monthOf(std::string_view name) {
    constexpr std::string_view prefix = "engine-";
    constexpr std::string_view suffix = ".log";
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return std::nullopt;
    }
    const auto middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto pieces = piecesBetweenDashes(middle);
    if (pieces.size() != 2 || pieces[0].size() != 4 || pieces[1].size() != 2 ||
        !decimal(pieces[0]) || !decimal(pieces[1])) {
        return std::nullopt;
    }
    return std::string(middle);
}

std::vector<std::filesystem::path> EngineLog::files(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms do not throw: a folder that cannot be read gives an empty list, and an
    // error on the way ends the loop with the names found so far.
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        auto name = entries->path().filename().string();
        if (monthOf(name)) {
            names.push_back(std::move(name));
        }
    }
    // Directory order is unspecified. Year and month have fixed widths, so sorting by name puts
    // the oldest month first, which shrink() relies on.
    std::sort(names.begin(), names.end());
    std::vector<std::filesystem::path> found;
    found.reserve(names.size());
    for (const auto& name : names) {
        found.push_back(folder / name);
    }
    return found;
}

std::int64_t EngineLog::size(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        // A file that has vanished or cannot be examined counts as empty, so the totals can still
        // be formed.
        return 0;
    }
    return static_cast<std::int64_t>(status.st_size);
}

} // namespace rz
