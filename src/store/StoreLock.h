#pragma once

#include "core/Error.h"
#include "core/Instant.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rz {

// The single-computer lock of a store folder: "lock.json" names the computer
// and process that have the store open and when they last said so. Nothing
// is kept in memory between calls; the file is the only state.
namespace StoreLock {

// The content of "lock.json".
struct Holder {
    // The holding computer's name, for people to read.
    std::string host;
    std::int32_t pid = 0;
    // When the holder last took or refreshed the lock (whole seconds).
    Instant at;
    // The holding computer's key (from its machine id: host names repeat).
    // Empty in a file that names none; such a holder is never this computer.
    std::string computer;
    // Random, written when the lock is taken; a refresh checks it, so that a
    // holder whose lock was taken over never writes over the new holder.
    std::string token;
    bool operator==(const Holder&) const = default;
};

// Who this process is.
struct Identity {
    std::string computer;
    std::string host;
    std::int32_t pid = 0;

    // This computer's key and name, and this process's id.
    static Identity current();
};

// A lock not refreshed for this long is free.
inline constexpr std::chrono::seconds staleAfter{300};

class Failure : public Error {
public:
    enum class Case { busy };

    static Failure busy(Holder holder);

    Case errorCase() const { return case_; }
    const Holder& holder() const { return holder_; }
    // "This store is open on …", in the interface language; "… in another
    // program on this computer" when the holder is of this computer.
    std::string description() const;
    bool operator==(const Failure& other) const {
        return case_ == other.case_ && holder_ == other.holder_;
    }

    std::string errorDomain() const override { return "Store.StoreLock.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override { return "busy"; }

private:
    Failure(Case errorCase, Holder holder);
    Case case_;
    Holder holder_;
};

// What a refresh found.
enum class Heartbeat {
    refreshed,  // the file still named us and now says `now`
    takenOver,  // another holder has the store (or the file is gone): nothing written
    notWritten, // the file names us but could not be rewritten
};

// Takes the lock for this process and returns the holder written. Unless
// `force`, throws Failure::busy while another computer wrote the file less
// than `stale` ago, or another live process of this computer did. Throws
// std::filesystem::filesystem_error when the file cannot be written (the old
// file then stays). A file that does not read as a holder never blocks.
Holder acquire(const std::filesystem::path& folder, Instant now, bool force);
Holder acquire(const std::filesystem::path& folder, Instant now, bool force, const Identity& me,
               std::chrono::seconds stale = staleAfter);

// Refreshes the lock taken as `held` (what acquire returned), only while the
// file still names that computer, process and token. Never throws.
Heartbeat heartbeat(const std::filesystem::path& folder, Instant now, const Holder& held);

// Removes the file when it names this computer and process. Never throws.
void release(const std::filesystem::path& folder);
void release(const std::filesystem::path& folder, const Identity& me);

// The holder in the folder's "lock.json"; absent when there is none or it
// does not read as one.
std::optional<Holder> read(const std::filesystem::path& folder);

} // namespace StoreLock

} // namespace rz
