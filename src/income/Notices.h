#pragma once

#include "core/Instant.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace rz {

class Connection;
class Store;

// The notice policy: whether a notice of the application is due, so that the
// user is told about a problem once, reminded at a fixed interval while it
// lasts and left alone once they have looked at it. Kept per notice key in
// the store's notification_state table; nothing is cached.
class Notices {
public:
    // What a mailbox notice is about.
    struct SourceProblem {
        enum class Case { unreachable, credentials };
        Case problem;
        // For unreachable: failures with this code since the last good sync,
        // and the first of them.
        std::int64_t tries = 0;
        std::optional<Instant> since;

        bool operator==(const SourceProblem&) const = default;
    };

    // What a backup notice or the backup state is about.
    struct BackupProblem {
        enum class Case { unreachable, stale, failed };
        Case problem;
        // For unreachable: since when the folder is out of reach.
        std::optional<Instant> since;
        // For stale: whole days since the last good backup.
        std::int64_t days = 0;

        bool operator==(const BackupProblem&) const = default;
    };

    // One notice handed to the notifier, with the key its response is
    // recorded under.
    struct Notice {
        std::string key;
        std::variant<SourceProblem, BackupProblem> about;

        bool operator==(const Notice&) const = default;
    };

    // What shows notices to the user. A notice is recorded as sent only when
    // `post` returned true; a false return or an exception leaves it unsent,
    // so the next check decides again.
    class Notifier {
    public:
        virtual ~Notifier() = default;
        virtual bool post(const Notice& notice) = 0;
    };

    static constexpr std::int64_t unreachableTries = 3;
    static constexpr std::chrono::seconds sourceRepeat{604'800};
    static constexpr std::chrono::seconds backupUnreachableGrace{86'400};
    static constexpr std::int64_t backupStaleDays = 7;

    explicit Notices(Store& store) : store_(store) {}

    // Due when never sent; never again once seen after the last send; else
    // only with `repeatAfter`, once that long has passed since the last send.
    bool shouldSend(std::string_view key, Instant now,
                    std::optional<std::chrono::seconds> repeatAfter) const;
    void sent(std::string_view key, Instant now);
    static void sent(std::string_view key, Instant now, Connection& connection);
    // The user responded to a notification carrying the key.
    void seen(std::string_view key, Instant now);
    // Forgets every key that begins with `prefix`, and no other.
    void resolve(std::string_view prefix);
    // Counts a failure under the key: the count so far and the instant of the
    // first failure counted.
    static std::pair<std::int64_t, Instant> failed(std::string_view key, Instant now,
                                                   Connection& connection);

    static std::string sourceKey(std::string_view sourceId, std::string_view code);
    // Counts a failed sync and posts a notice when one is due: a refused
    // sign-in at once, any other failure from the third with the same code;
    // again a week after the last send while unseen. Returns what was posted.
    std::optional<SourceProblem> sourceFailed(std::string_view sourceId, std::string_view code,
                                              bool credentials, Instant now, Notifier& notifier);
    void sourceRecovered(std::string_view sourceId);

    // Counts a failed backup and posts a notice when one is due: an ordinary
    // failure at once, an unreachable folder after a day of failures.
    std::optional<BackupProblem> backupFailed(bool unreachable, Instant now, Notifier& notifier);
    void backupSucceeded();
    // The backup state to show; records nothing.
    std::optional<BackupProblem> backupHealth(bool configured, std::optional<Instant> last,
                                              Instant now) const;
    // Posts the stale-backup notice when the state is stale and it is due.
    std::optional<BackupProblem> backupStale(bool configured, std::optional<Instant> last,
                                             Instant now, Notifier& notifier);

private:
    Store& store_;
};

} // namespace rz
