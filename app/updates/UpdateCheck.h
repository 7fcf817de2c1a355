#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

class NetworkGate;

// Where this build looks for new versions, and which version it is.
struct UpdateSettings {
    // The feed's https address; empty when the build names none.
    std::string feedUrl;
    // Where people download new versions; when empty, the feed host's root.
    std::string website;
    std::string currentVersion;

    // The build's own settings.
    static UpdateSettings build();

    // The website to name in sentences.
    std::string downloadPage() const;
};

// Why a check found no answer, with its raw value as the log writes it.
enum class UpdateProblem {
    notConfigured, // "not-configured": the build names no feed
    refused,       // "refused": the network gate refused the feed's host
    offline,       // "offline": the host's name could not be looked up
    unreachable,   // "unreachable": any other failure on the way
    httpError,     // "http-error": an answer other than 200
    notAFeed,      // "not-a-feed": no RSS feed with a release in the answer
};

std::string_view toRaw(UpdateProblem problem);
template <>
std::optional<UpdateProblem> fromRaw<UpdateProblem>(std::string_view raw);
template <>
std::span<const UpdateProblem> allCases<UpdateProblem>();

// What one check found. Nothing downloaded is ever run or installed: a newer
// version is only named, with where to get it.
struct UpdateOutcome {
    enum class Kind { newer, current, failed };

    Kind kind = Kind::failed;
    std::optional<UpdateProblem> problem; // set when failed
    std::string version;                  // the feed's newest version, when it was read
    std::string link;                     // where to get a newer version (an http(s) address)
    std::string message;                  // the plain sentence for the user

    bool operator==(const UpdateOutcome&) const = default;
};

// The request's limits: the whole exchange, and the feed's size.
inline constexpr std::chrono::seconds updateCheckTimeout{15};
inline constexpr std::size_t updateFeedLimit = 1024 * 1024;
// "<rss" must start within this many bytes of the answer.
inline constexpr std::size_t updateFeedProbeBytes = 4096;

// Reads the feed with one GET through the gate (purpose updates) and compares
// its newest release with this version. Blocks for up to `timeout`: call it
// off the main thread. Never throws.
UpdateOutcome checkForUpdates(NetworkGate& gate, const UpdateSettings& settings, Instant now,
                              bool userInitiated = true,
                              std::chrono::milliseconds timeout = updateCheckTimeout);

} // namespace rz
