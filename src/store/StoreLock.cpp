/*
 * Keeps one owner per store folder through a small JSON file that names a computer, a process, a
 * time and a token. acquire, heartbeat and release each take a FolderGuard, read the file afresh,
 * compare it with the caller and then rewrite or remove it, so the decision and the change form
 * one step. acquire hands back the holder it wrote, and heartbeat needs that value to recognise
 * its own lock. A file that cannot be decoded counts as no lock.
 */
#include "store/StoreLock.h"

#include "core/Localized.h"
#include "core/PrivateFiles.h"
#include "records/DatabaseTimestamp.h"
#include "store/BackupCopy.h"
#include "store/JSONText.h"
#include "store/ThisComputer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace rz {

namespace {

constexpr std::string_view fileName = "lock.json";
// A lock file is a few dozen bytes; anything much larger is not one.
constexpr std::streamsize largestLockFile = 64 * 1024;

// Holds an exclusive advisory lock on the store folder for the time of one
// read-check-write of the lock file, so that two processes of this computer
// never both find the lock free and both take it. Where the file system does
// not support it the step runs unguarded.
class FolderGuard {
public:
    // flock works on a descriptor opened for reading, so the folder itself can carry the lock.
    // O_CLOEXEC matters because the lock belongs to the open file description: a program started
    // meanwhile would inherit it and keep the folder locked after this guard closed its own
    // descriptor.
    explicit FolderGuard(const std::filesystem::path& folder)
        : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor_ >= 0) {
            // A signal can interrupt the wait, and only that is retried; another error ends the
            // loop and the step goes on without the lock. Each guard opens the folder anew, so a
            // second guard on the same folder inside the first would wait for itself forever.
            while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderGuard() {
        if (descriptor_ >= 0) {
            ::close(descriptor_); // releases the lock
        }
    }
    // A copy would close the same descriptor a second time.
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int descriptor_;
};

// Gives 32 hex digits for 16 random bytes, high half first: the byte 0xa7 adds "a7". Throws when
// no random bytes are to be had, so acquire then fails before it writes.
std::string newToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("no random bytes for the lock token");
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 0x0f];
    }
    return token;
}

std::string encode(const StoreLock::Holder& holder) {
    nlohmann::json object;
    object["at"] = DatabaseTimestamp::recordText(holder.at);
    object["computer"] = holder.computer;
    object["host"] = holder.host;
    object["pid"] = holder.pid;
    object["token"] = holder.token;
    return JSONText::compact(object);
}

// Needs "at", "host" and "pid" with the right types; "computer" and "token" may be missing. Each
// unusable text ends as nullopt and not as an exception.
std::optional<StoreLock::Holder> decode(std::string_view text) {
    // With exceptions switched off, bad JSON yields a discarded value, which is not an object and
    // so fails the next check.
    const auto object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto at = object.find("at");
    const auto host = object.find("host");
    const auto pid = object.find("pid");
    if (at == object.end() || !at->is_string() || host == object.end() || !host->is_string() ||
        pid == object.end() || !pid->is_number_integer()) {
        return std::nullopt;
    }
    const auto instant = DatabaseTimestamp::fromRecordText(at->get<std::string>());
    const auto number = pid->get<std::int64_t>();
    // The range is checked before the number is narrowed: 4294967297 would otherwise turn into
    // process 1.
    if (!instant || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    StoreLock::Holder holder{
        host->get<std::string>(), static_cast<std::int32_t>(number), *instant, {}, {}};
    // A missing or non-string value leaves the field empty, and sameProcess never matches a holder
    // with an empty computer.
    for (auto [key, field] : {std::pair{"computer", &holder.computer}, {"token", &holder.token}}) {
        if (const auto value = object.find(key); value != object.end() && value->is_string()) {
            *field = value->get<std::string>();
        }
    }
    return holder;
}

// The emptiness check keeps two unknown computers from counting as the same one.
bool sameProcess(const StoreLock::Holder& holder, const StoreLock::Identity& me) {
    return !holder.computer.empty() && holder.computer == me.computer && holder.pid == me.pid;
}

// A process that exists, whether or not we may signal it. Ids below 1 name
// process groups, never one process.
bool isAlive(std::int32_t pid) {
    if (pid <= 0) {
        return false;
    }
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Turns the error number into an exception, which acquire lets through and heartbeat reports as
// notWritten.
void write(const std::filesystem::path& folder, const StoreLock::Holder& holder) {
    const auto file = folder / fileName;
    if (const int error = PrivateFiles::replace(file, encode(holder)); error != 0) {
        throw std::filesystem::filesystem_error("writing the lock file", file,
                                                std::error_code(error, std::generic_category()));
    }
}

} // namespace

StoreLock::Identity StoreLock::Identity::current() {
    return {ThisComputer::keyFor(ThisComputer::identifier()), ThisComputer::name(),
            static_cast<std::int32_t>(::getpid())};
}

StoreLock::Failure::Failure(Case errorCase, Holder holder)
    : Error("store lock busy"), case_(errorCase), holder_(std::move(holder)) {}

StoreLock::Failure StoreLock::Failure::busy(Holder holder) {
    return Failure(Case::busy, std::move(holder));
}

std::string StoreLock::Failure::description() const {
    // The process id is not compared, so this wording depends on the computer alone. A holder
    // without a computer key gets the text below, with its host name.
    if (!holder_.computer.empty() && holder_.computer == Identity::current().computer) {
        return L("This store is open in another program on this computer (since %@). Rizozazez "
                 "Zudur opens a store in one place at a time; close it there first.",
                 {BackupCopy::Failure::day(holder_.at)},
                 "Shown when another program of this computer holds the store; %@ is the day "
                 "and time it opened it.");
    }
    return L("This store is open on %@ (since %@). Rizozazez Zudur opens a store on one "
             "computer at a time; close it there first.",
             {holder_.host, BackupCopy::Failure::day(holder_.at)});
}

std::optional<StoreLock::Holder> StoreLock::read(const std::filesystem::path& folder) {
    // Anything but a plain file (a pipe would block the read) is no lock.
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / fileName, error)) {
        return std::nullopt;
    }
    std::ifstream stream(folder / fileName, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    // One byte more than the limit is asked for, so the count tells a file of exactly 65536 bytes,
    // which is accepted, from a larger one. A shorter file ends the read early, and gcount still
    // gives its length.
    std::string text(static_cast<std::size_t>(largestLockFile) + 1, '\0');
    stream.read(text.data(), largestLockFile + 1);
    const auto length = stream.gcount();
    if (length > largestLockFile) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(length));
    return decode(text);
}

StoreLock::Holder StoreLock::acquire(const std::filesystem::path& folder, Instant now, bool force) {
    return acquire(folder, now, force, Identity::current());
}

StoreLock::Holder StoreLock::acquire(const std::filesystem::path& folder, Instant now, bool force,
                                     const Identity& me, std::chrono::seconds stale) {
    // The time is cut to whole seconds here, so the returned holder carries the same time that
    // goes into the file.
    Holder mine{me.host, me.pid, std::chrono::floor<std::chrono::seconds>(now), me.computer, {}};
    const FolderGuard guard(folder);
    if (!force) {
        if (const auto holder = read(folder)) {
            // With 300 seconds, a lock stamped 12:00:00 still counts at 12:04:59 and is free at
            // 12:05:00. A stamp later than `now` gives a negative age and counts as recent.
            const bool recent = now - holder->at < stale;
            if (sameProcess(*holder, me)) {
                // Our own lock keeps its token, so every refresh this
                // process was handed stays good.
                mine.token = holder->token;
            } else if (recent && (holder->computer != me.computer || isAlive(holder->pid))) {
                // The process id is probed only when the file names this computer, since an id
                // from elsewhere says nothing about processes here. A dead local process therefore
                // loses its lock at once, without waiting for it to go stale.
                throw Failure::busy(*holder);
            }
        }
    }
    // Still empty after a forced take, a free or stale lock, or an own file without a token.
    // Forcing skips the read, so even this process's earlier holder no longer passes heartbeat.
    if (mine.token.empty()) {
        mine.token = newToken();
    }
    write(folder, mine);
    return mine;
}

StoreLock::Heartbeat StoreLock::heartbeat(const std::filesystem::path& folder, Instant now,
                                          const Holder& held) {
    try {
        const FolderGuard guard(folder);
        const auto holder = read(folder);
        // The age of the lock is not looked at: a holder that paused for longer than the stale
        // time may go on if nobody took the store in between.
        if (!holder || holder->computer.empty() || holder->computer != held.computer ||
            holder->pid != held.pid || holder->token != held.token) {
            return Heartbeat::takenOver;
        }
        // Only the time changes, and the check above ignores it, so the caller can pass the same
        // `held` again next time.
        Holder refreshed = *holder;
        refreshed.at = std::chrono::floor<std::chrono::seconds>(now);
        write(folder, refreshed);
        return Heartbeat::refreshed;
    } catch (const std::exception&) {
        return Heartbeat::notWritten;
    }
}

void StoreLock::release(const std::filesystem::path& folder) {
    // The identity is worked out inside this try because the other overload's handler does not
    // cover its own arguments.
    try {
        release(folder, Identity::current());
    } catch (const std::exception&) {
        // Releasing never fails towards the caller.
    }
}

void StoreLock::release(const std::filesystem::path& folder, const Identity& me) {
    try {
        // Guarding the check together with the removal keeps a lock taken in between from being
        // deleted.
        const FolderGuard guard(folder);
        const auto holder = read(folder);
        if (holder && sameProcess(*holder, me)) {
            // If the removal fails the file stays behind, and acquire can pass over it once this
            // process has ended or the lock has gone stale.
            std::error_code ignored;
            std::filesystem::remove(folder / fileName, ignored);
        }
    } catch (const std::exception&) {
        // Releasing never fails towards the caller.
    }
}

} // namespace rz
