#pragma once

#include "core/Instant.h"
#include "core/LogField.h"
#include "core/RawValue.h"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

class Preferences;

// The diagnostic log as plain-text files, one per calendar month
// ("engine-yyyy-MM.log") in a folder attached at run time. Without a folder the
// newest 500 lines wait in memory and are filed, with the times they were
// written, when a folder is attached. The month files together stay within a
// byte cap, files of the sixth month back and older are deleted, and a verbose
// period of one day lets detail-level events through.
//
// All folder and file work runs on one worker thread of the log, in the order
// it was handed over; writing a line never waits for the disk and never fails.
// The folder is created 0700 and the month files 0600.
class EngineLog {
public:
    enum class Level { normal, verbose };

    // The current wall-clock time; called from any thread.
    using Clock = std::function<Instant()>;
    static Clock systemClock();

    static constexpr std::int64_t maxBytes = 50'000'000;
    static constexpr std::int64_t keepMonths = 6;
    static constexpr std::chrono::seconds verboseLasts{86'400};
    // The preference holding the end of the verbose period.
    static constexpr std::string_view verboseUntilKey = "Rizozazez.logVerboseUntil";

    // Reads the verbose period from `preferences` (when given) and attaches
    // `folder` (when given). Stamps and month files follow the time zone named by
    // `timeZone` (an IANA name such as "Europe/Paris"), by default this computer's.
    EngineLog(std::optional<std::filesystem::path> folder, std::shared_ptr<Preferences> preferences,
              std::int64_t byteCap = maxBytes, std::int64_t monthsKept = keepMonths,
              Clock now = systemClock(), std::string timeZone = {});
    // Finishes the work already handed over, then stops the worker.
    ~EngineLog();
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    // The application's log: no folder at first, the standard preferences, the
    // standard cap and months, the system clock. Lives until the process ends.
    static EngineLog& shared();
    // The log bound to the calling thread, shared() unless a Scope binds another.
    static EngineLog& current();

    // Binds `log` as current() on this thread until the scope ends. Work handed
    // to another thread does not inherit the binding: wrap it with
    // carryingCurrent, or bind a Scope there.
    class Scope {
    public:
        explicit Scope(EngineLog& log);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EngineLog* previous_;
    };

    // A callable that runs `work` with the log current now bound, on whatever
    // thread it is later called. The log must outlive the callable.
    template <typename Work>
    static auto carryingCurrent(Work work) {
        return [log = &current(), work = std::move(work)](auto&&... arguments) mutable {
            Scope scope(*log);
            return work(std::forward<decltype(arguments)>(arguments)...);
        };
    }

    // Attaches another folder, or none; returns at once, the change is made in turn.
    void attach(std::optional<std::filesystem::path> folder);

    // The end of the verbose period while it is still ahead of now().
    std::optional<Instant> verboseUntil() const;
    Level level() const;
    // Verbose runs for verboseLasts from now; normal ends it at once. Stored in the
    // preferences and written as the event "Log level changed".
    void setLevel(Level level);

    // Writes the event and its fields at every level.
    void note(LogLiteral event, std::initializer_list<LogField> fields = {});
    void note(LogLiteral event, const std::vector<LogField>& fields);
    template <std::same_as<LogField>... Fields>
    void note(LogLiteral event, const Fields&... fields) {
        note(event, {fields...});
    }
    // Writes as note only while the verbose period runs.
    template <std::same_as<LogField>... Fields>
    void detail(LogLiteral event, const Fields&... fields) {
        if (verboseUntil()) {
            note(event, {fields...});
        }
    }

    // Waits until everything handed over before has been done, then pushes the
    // open month file to disk. Never call these three from the log's own worker.
    void flush();
    // After a flush: the month files of the attached folder, oldest first; none
    // without a folder.
    std::vector<std::filesystem::path> files();
    std::optional<std::filesystem::path> folderURL();

    // "engine-" month ".log".
    static std::string fileName(std::string_view month);
    // The "yyyy-MM" part of a month file's name; absent for any other name.
    static std::optional<std::string> monthOf(std::string_view name);
    // The month files directly inside `folder`, oldest first; none when it
    // cannot be listed.
    static std::vector<std::filesystem::path> files(const std::filesystem::path& folder);
    // The size of a file in bytes, 0 when it cannot be read.
    static std::int64_t size(const std::filesystem::path& file);

private:
    struct Disk;
    struct Queue;

    void write(std::string_view event, std::span<const LogField> fields);
    void enqueue(std::function<void()> task);
    void runAndWait(std::function<void()> task);

    Clock now_;
    std::shared_ptr<Preferences> defaults_;
    mutable std::mutex lock_; // guards verboseUntilValue_ alone
    std::optional<Instant> verboseUntilValue_;
    std::unique_ptr<Disk> disk_; // touched by the worker only
    std::unique_ptr<Queue> queue_;
};

std::string_view toRaw(EngineLog::Level level);

template <>
std::optional<EngineLog::Level> fromRaw<EngineLog::Level>(std::string_view raw);

template <>
std::span<const EngineLog::Level> allCases<EngineLog::Level>();

} // namespace rz
