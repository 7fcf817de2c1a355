#include "income/Notices.h"

#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "store/Store.h"

namespace rz {
namespace {

// Instants of the notice table as the database layer binds plain arguments,
// "yyyy-MM-dd HH:mm:ss.SSS" in UTC.
std::string noticeTime(Instant instant) {
    return DatabaseTimestamp::argumentText(instant);
}

// An instant of the table; a text that is no instant can come only from a
// damaged store and reads as absent, which makes the notice due again rather
// than silent for ever.
std::optional<Instant> noticeInstant(const std::optional<std::string>& text) {
    return text ? DatabaseTimestamp::fromText(*text) : std::nullopt;
}

struct SendState {
    std::optional<Instant> lastSent;
    std::optional<Instant> lastSeen;
};

SendState sendState(std::string_view key, Connection& connection) {
    const auto row = connection.fetchOne(
        "SELECT last_sent_at, last_seen_at FROM notification_state WHERE key = ?",
        {std::string(key)});
    if (!row) {
        return {};
    }
    return {noticeInstant(row->get<std::optional<std::string>>("last_sent_at")),
            noticeInstant(row->get<std::optional<std::string>>("last_seen_at"))};
}

// Whether a notice sent before may go again now.
bool dueAgain(const SendState& state, Instant now, std::optional<std::chrono::seconds> repeat) {
    if (!state.lastSent) {
        return true;
    }
    if (state.lastSeen && *state.lastSeen >= *state.lastSent) {
        return false;
    }
    return repeat && now - *state.lastSent >= *repeat;
}

// Hands the notice over and records the send only once the notifier took it.
template <class Problem>
std::optional<Problem> deliver(Notices& notices, Notices::Notifier& notifier, std::string key,
                               Problem problem, Instant now) {
    if (!notifier.post(Notices::Notice{key, problem})) {
        return std::nullopt;
    }
    notices.sent(key, now);
    return problem;
}

constexpr std::string_view backupUnreachableKey = "backup:unreachable";
constexpr std::string_view backupFailedKey = "backup:failed";
constexpr std::string_view backupStaleKey = "backup:stale";

} // namespace

bool Notices::shouldSend(std::string_view key, Instant now,
                         std::optional<std::chrono::seconds> repeatAfter) const {
    return store_.writer().read([&](Connection& connection) {
        return dueAgain(sendState(key, connection), now, repeatAfter);
    });
}

void Notices::sent(std::string_view key, Instant now) {
    store_.writer().write([&](Connection& connection) { sent(key, now, connection); });
}

void Notices::sent(std::string_view key, Instant now, Connection& connection) {
    connection.execute("INSERT INTO notification_state (key, last_sent_at) VALUES (?, ?)\n"
                       "ON CONFLICT(key) DO UPDATE SET last_sent_at = excluded.last_sent_at",
                       {std::string(key), noticeTime(now)});
}

void Notices::seen(std::string_view key, Instant now) {
    store_.writer().write([&](Connection& connection) {
        connection.execute("INSERT INTO notification_state (key, last_seen_at) VALUES (?, ?)\n"
                           "ON CONFLICT(key) DO UPDATE SET last_seen_at = excluded.last_seen_at",
                           {std::string(key), noticeTime(now)});
    });
}

void Notices::resolve(std::string_view prefix) {
    // The prefix matches only itself: its wildcards and escapes are escaped.
    std::string pattern;
    for (const char c : prefix) {
        if (c == '\\' || c == '%' || c == '_') {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += '%';
    store_.writer().write([&](Connection& connection) {
        connection.execute("DELETE FROM notification_state WHERE key LIKE ? ESCAPE '\\'",
                           {pattern});
    });
}

std::pair<std::int64_t, Instant> Notices::failed(std::string_view key, Instant now,
                                                 Connection& connection) {
    connection.execute("INSERT INTO notification_state (key, count, first_at) VALUES (?, 1, ?)\n"
                       "ON CONFLICT(key) DO UPDATE SET count = count + 1, "
                       "first_at = COALESCE(first_at, excluded.first_at)",
                       {std::string(key), noticeTime(now)});
    const auto row = connection.fetchOne(
        "SELECT count, first_at FROM notification_state WHERE key = ?", {std::string(key)});
    if (!row) {
        return {1, now};
    }
    const auto count = row->get<std::optional<std::int64_t>>("count").value_or(1);
    const auto first =
        noticeInstant(row->get<std::optional<std::string>>("first_at")).value_or(now);
    return {count, first};
}

std::string Notices::sourceKey(std::string_view sourceId, std::string_view code) {
    return "source_error:" + std::string(sourceId) + ":" + std::string(code);
}

std::optional<Notices::SourceProblem> Notices::sourceFailed(std::string_view sourceId,
                                                            std::string_view code, bool credentials,
                                                            Instant now, Notifier& notifier) {
    const std::string key = sourceKey(sourceId, code);
    // Counted and decided together; the send is recorded once the notifier
    // took the notice.
    const auto problem =
        store_.writer().write([&](Connection& connection) -> std::optional<SourceProblem> {
            const auto [count, since] = failed(key, now, connection);
            if (!credentials && count < unreachableTries) {
                return std::nullopt;
            }
            if (!dueAgain(sendState(key, connection), now, sourceRepeat)) {
                return std::nullopt;
            }
            return credentials ? SourceProblem{SourceProblem::Case::credentials, 0, std::nullopt}
                               : SourceProblem{SourceProblem::Case::unreachable, count, since};
        });
    if (!problem) {
        return std::nullopt;
    }
    return deliver(*this, notifier, key, *problem, now);
}

void Notices::sourceRecovered(std::string_view sourceId) {
    resolve("source_error:" + std::string(sourceId) + ":");
}

std::optional<Notices::BackupProblem> Notices::backupFailed(bool unreachable, Instant now,
                                                            Notifier& notifier) {
    const std::string_view key = unreachable ? backupUnreachableKey : backupFailedKey;
    const std::string_view other = unreachable ? backupFailedKey : backupUnreachableKey;
    const auto problem =
        store_.writer().write([&](Connection& connection) -> std::optional<BackupProblem> {
            // A change in the kind of failure starts the new kind afresh.
            connection.execute("DELETE FROM notification_state WHERE key = ?",
                               {std::string(other)});
            const auto [count, since] = failed(key, now, connection);
            if (unreachable && now - since < backupUnreachableGrace) {
                return std::nullopt;
            }
            if (!dueAgain(sendState(key, connection), now, sourceRepeat)) {
                return std::nullopt;
            }
            return unreachable ? BackupProblem{BackupProblem::Case::unreachable, since, 0}
                               : BackupProblem{BackupProblem::Case::failed, std::nullopt, 0};
        });
    if (!problem) {
        return std::nullopt;
    }
    return deliver(*this, notifier, std::string(key), *problem, now);
}

void Notices::backupSucceeded() {
    resolve("backup:");
}

std::optional<Notices::BackupProblem>
Notices::backupHealth(bool configured, std::optional<Instant> last, Instant now) const {
    if (!configured) {
        return std::nullopt;
    }
    return store_.writer().read([&](Connection& connection) -> std::optional<BackupProblem> {
        const auto failures = connection.fetchValue<std::int64_t>(
            "SELECT count FROM notification_state WHERE key = ?", {std::string(backupFailedKey)});
        if (failures && *failures >= 1) {
            return BackupProblem{BackupProblem::Case::failed, std::nullopt, 0};
        }
        const auto first = noticeInstant(connection.fetchValue<std::string>(
            "SELECT first_at FROM notification_state WHERE key = ? AND count > 0",
            {std::string(backupUnreachableKey)}));
        if (first && now - *first >= backupUnreachableGrace) {
            return BackupProblem{BackupProblem::Case::unreachable, first, 0};
        }
        if (last && now >= *last) {
            const auto days = std::chrono::duration_cast<std::chrono::days>(now - *last).count();
            if (days >= backupStaleDays) {
                return BackupProblem{BackupProblem::Case::stale, std::nullopt, days};
            }
        }
        return std::nullopt;
    });
}

std::optional<Notices::BackupProblem> Notices::backupStale(bool configured,
                                                           std::optional<Instant> last, Instant now,
                                                           Notifier& notifier) {
    const auto state = backupHealth(configured, last, now);
    if (!state || state->problem != BackupProblem::Case::stale) {
        return std::nullopt;
    }
    if (!shouldSend(backupStaleKey, now, sourceRepeat)) {
        return std::nullopt;
    }
    return deliver(*this, notifier, std::string(backupStaleKey), *state, now);
}

} // namespace rz
