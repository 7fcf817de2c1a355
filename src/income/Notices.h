#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PeriodRecord.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rz {

class Connection;
class LocalCalendar;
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

    // New documents waiting for review since a piece of work started.
    struct ReviewBatch {
        // Documents still waiting, at least one.
        std::int64_t count = 0;
        // Their distinct vendor or client names, oldest document first.
        std::vector<std::string> vendors;

        // The names a notice shows: the first three.
        std::vector<std::string> shown() const;
        // How many names are not shown.
        std::int64_t more() const;

        bool operator==(const ReviewBatch&) const = default;
    };

    // A period that ended yesterday and can be handed over (or nearly).
    struct PeriodNotice {
        PeriodRecord period;
        std::int64_t approved = 0;
        // Documents of the business waiting for review whose ledger date
        // falls in the period.
        std::int64_t pending = 0;

        bool ready() const { return pending == 0; }
        std::string key() const { return "period:" + period.id; }

        // Periods compare by id only.
        bool operator==(const PeriodNotice& other) const {
            return period.id == other.period.id && approved == other.approved &&
                   pending == other.pending;
        }
    };

    // Overdue invoices to bring up, never none.
    struct OverdueNotice {
        std::vector<IssuedInvoiceRecord> invoices;
        // Shown together in one notification rather than one each.
        bool grouped = false;

        bool operator==(const OverdueNotice&) const = default;
    };

    // One notice handed to the notifier, with the key its response is
    // recorded under (empty for notices whose sends are not kept).
    struct Notice {
        std::string key;
        std::variant<SourceProblem, BackupProblem, ReviewBatch, PeriodNotice, OverdueNotice> about;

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
    // The hour of the local day from which period and overdue notices are
    // made.
    static constexpr std::int64_t periodHour = 9;
    static constexpr std::int64_t overdueHour = 9;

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

    // The documents waiting for review that were recorded at or after
    // `since` (cut down to its whole second), of one business or of all.
    std::optional<ReviewBatch> newForReview(Instant since,
                                            std::optional<std::string_view> entityId) const;

    // From `periodHour`, the open month, quarter and year periods that ended
    // the day before `today`, of businesses neither archived nor deleted,
    // without a bundle and not announced before, holding at least one
    // approved or waiting document. Each is handed to the notifier and
    // recorded as sent once it took it. Returns those posted.
    std::vector<PeriodNotice> periodNotices(LocalDate today, std::int64_t hour, Instant now,
                                            std::optional<std::string_view> entityId,
                                            Notifier& notifier);

    // From `overdueHour`, the overdue invoices due a reminder (every
    // `everyDays` days, days read in `calendar`). Without the digest: more
    // than three go in one grouped notice, fewer one notice each. With the
    // digest: at most once a day, on a day some reminder is due, one grouped
    // notice of every overdue invoice in number order. Reminders and the
    // digest's send are recorded with the posting, in one write, and only
    // for what the notifier took. Returns what was posted.
    std::optional<OverdueNotice> overdueNotice(LocalDate today, std::int64_t hour,
                                               std::int64_t everyDays, bool digest, Instant now,
                                               const LocalCalendar& calendar, Notifier& notifier);

    static bool groupsInvoices(std::size_t count) { return count > 3; }

private:
    Store& store_;
};

} // namespace rz
