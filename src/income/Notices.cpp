#include "income/Notices.h"

#include "income/Income.h"
#include "income/LocalCalendar.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerSettings.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <algorithm>
#include <set>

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

std::vector<std::string> Notices::ReviewBatch::shown() const {
    return {vendors.begin(), vendors.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min<std::size_t>(vendors.size(), 3))};
}

std::int64_t Notices::ReviewBatch::more() const {
    return std::max<std::int64_t>(static_cast<std::int64_t>(vendors.size()) - 3, 0);
}

std::optional<Notices::ReviewBatch>
Notices::newForReview(Instant since, std::optional<std::string_view> entityId) const {
    const Instant from{std::chrono::floor<std::chrono::seconds>(since.time_since_epoch())};
    return store_.writer().read([&](Connection& connection) -> std::optional<ReviewBatch> {
        std::string where = "status = 'needs_review'";
        Arguments arguments;
        if (entityId) {
            where += " AND entity_id = ?";
            arguments.push_back(std::string(*entityId));
        }
        auto documents = Record::fetchAll<DocumentRecord>(
            connection, {.where = where, .arguments = arguments, .orderBy = "rowid"});
        std::erase_if(documents,
                      [&](const DocumentRecord& document) { return document.createdAt < from; });
        if (documents.empty()) {
            return std::nullopt;
        }
        std::stable_sort(documents.begin(), documents.end(),
                         [](const DocumentRecord& a, const DocumentRecord& b) {
                             return a.createdAt < b.createdAt;
                         });
        ReviewBatch batch{static_cast<std::int64_t>(documents.size()), {}};
        std::set<std::string> collected;
        for (const auto& document : documents) {
            std::optional<std::string> name;
            std::optional<VendorRecord> vendor;
            if (document.vendorId) {
                vendor = Record::fetchOne<VendorRecord>(connection, {*document.vendorId});
            }
            name = vendor ? std::optional(vendor->name) : document.counterpartyName;
            if (name && !name->empty() && collected.insert(*name).second) {
                batch.vendors.push_back(*name);
            }
        }
        return batch;
    });
}

std::vector<Notices::PeriodNotice> Notices::periodNotices(LocalDate today, std::int64_t hour,
                                                          Instant now,
                                                          std::optional<std::string_view> entityId,
                                                          Notifier& notifier) {
    if (hour < periodHour) {
        return {};
    }
    if (today.dayNumber() <= LocalDate::firstDayNumber) {
        return {};
    }
    const LocalDate yesterday = LocalDate::fromDayNumber(today.dayNumber() - 1);
    // Built, handed over and recorded in one write: a failure before the
    // commit leaves nothing recorded and the next call builds them again.
    return store_.writer().write([&](Connection& connection) {
        std::string where = "status = 'open' AND end_date = ? AND entity_id IN "
                            "(SELECT id FROM entity WHERE archived = 0 AND deleted_at IS NULL)";
        Arguments arguments{yesterday.iso()};
        if (entityId) {
            where += " AND entity_id = ?";
            arguments.push_back(std::string(*entityId));
        }
        const auto periods = Record::fetchAll<PeriodRecord>(
            connection, {.where = where, .arguments = arguments, .orderBy = "rowid"});
        std::vector<PeriodNotice> posted;
        for (const auto& period : periods) {
            if (period.kind == PeriodRecord::Kind::custom || period.bundleId) {
                continue;
            }
            if (connection.fetchValue<std::int64_t>(
                    "SELECT 1 FROM bundle WHERE period_id = ? LIMIT 1", {period.id})) {
                continue;
            }
            PeriodNotice notice{period, 0, 0};
            if (sendState(notice.key(), connection).lastSent) {
                continue;
            }
            notice.approved = connection
                                  .fetchValue<std::int64_t>(
                                      "SELECT count(*) FROM document WHERE period_id = ? AND "
                                      "status = 'approved'",
                                      {period.id})
                                  .value_or(0);
            const auto settings = LedgerSettings::load(period.entityId, connection);
            const auto waiting = Record::fetchAll<DocumentRecord>(
                connection, {.where = "entity_id = ? AND status = 'needs_review'",
                             .arguments = {period.entityId}});
            for (const auto& document : waiting) {
                const auto date = Ledger::ledgerDate(document, settings.ledgerDateBasis);
                if (date && period.contains(*date)) {
                    ++notice.pending;
                }
            }
            if (notice.approved + notice.pending == 0) {
                continue;
            }
            if (!notifier.post(Notice{notice.key(), notice})) {
                continue;
            }
            sent(notice.key(), now, connection);
            posted.push_back(std::move(notice));
        }
        return posted;
    });
}

std::optional<Notices::OverdueNotice>
Notices::overdueNotice(LocalDate today, std::int64_t hour, std::int64_t everyDays, bool digest,
                       Instant now, const LocalCalendar& calendar, Notifier& notifier) {
    if (hour < overdueHour) {
        return std::nullopt;
    }
    const std::string digestKey = "overdue:" + today.iso();
    // The reminders, the digest's send and the posting go in one write:
    // what is recorded is exactly what the notifier took, and a failure
    // before the commit records nothing, so the day's digest and the
    // reminders come again at the next call.
    return store_.writer().write([&](Connection& connection) -> std::optional<OverdueNotice> {
        if (digest && !dueAgain(sendState(digestKey, connection), now, std::nullopt)) {
            return std::nullopt;
        }
        std::optional<OverdueNotice> result;
        const auto handOver = [&](const std::vector<IssuedInvoiceRecord>& due) {
            std::vector<std::string> taken;
            if (digest) {
                OverdueNotice notice{
                    Record::fetchAll<IssuedInvoiceRecord>(
                        connection, {.where = "status = 'overdue'", .orderBy = "number, rowid"}),
                    true};
                if (notifier.post(Notice{digestKey, notice})) {
                    sent(digestKey, now, connection);
                    for (const auto& invoice : due) {
                        taken.push_back(invoice.id);
                    }
                    result = std::move(notice);
                }
                return taken;
            }
            if (groupsInvoices(due.size())) {
                OverdueNotice notice{due, true};
                if (notifier.post(Notice{{}, notice})) {
                    for (const auto& invoice : due) {
                        taken.push_back(invoice.id);
                    }
                    result = std::move(notice);
                }
                return taken;
            }
            OverdueNotice handed{{}, false};
            for (const auto& invoice : due) {
                if (notifier.post(Notice{{}, OverdueNotice{{invoice}, false}})) {
                    taken.push_back(invoice.id);
                    handed.invoices.push_back(invoice);
                }
            }
            if (!handed.invoices.empty()) {
                result = std::move(handed);
            }
            return taken;
        };
        Income::dueReminders(today, everyDays, now, calendar.zoneId(), handOver, connection);
        return result;
    });
}

} // namespace rz
