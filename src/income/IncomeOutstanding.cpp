/*
 * Answers two questions about unpaid invoices: what was still owed at the end of a period, in the
 * entity's base currency, and which overdue invoices need a reminder now. The first rebuilds the
 * state at the cut-off day from invoice dates and matched payouts and changes nothing. The second
 * offers the due invoices to a callback and stores the reminder time for those it reports as
 * taken, so calling it has a lasting effect.
 */
#include "core/Conversion.h"
#include "income/Income.h"
#include "income/RateBook.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <chrono>
#include <memory>
#include <set>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// The calendar day of an instant in the time zone (an unknown zone reads as
// UTC); absent outside the days a LocalDate holds.
std::optional<LocalDate> dayInZone(Instant instant, const icu::TimeZone& zone) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    int32_t raw = 0;
    int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false tells ICU that the time passed in is UTC, not local. Standard offset and daylight
    // saving come back separately and are both added below.
    zone.getOffset(static_cast<UDate>(milliseconds), false, raw, daylight, status);
    if (U_FAILURE(status)) {
        raw = 0;
        daylight = 0;
    }
    const std::int64_t local = milliseconds + raw + daylight;
    // Rounds down, also before 1970, where plain division would round towards zero: -1 ms gives
    // -((1 + 86,399,999) / 86,400,000) = -1, the day before the epoch, and not day 0.
    const std::int64_t day =
        local >= 0 ? local / 86'400'000 : -((-local + 86'399'999) / 86'400'000);
    if (day < LocalDate::firstDayNumber || day > LocalDate::lastDayNumber) {
        return std::nullopt;
    }
    return LocalDate::fromDayNumber(day);
}

} // namespace

// Sums what the entity's invoices still lacked at the end of the period. Invoices without a usable
// rate are counted but missing from the total, so the total is complete just when the unconverted
// count is zero.
Income::Outstanding Income::outstanding(std::string_view periodId) {
    return store_.writer().read([&](Connection& connection) {
        const auto period = Record::fetchOne<PeriodRecord>(connection, {std::string(periodId)});
        if (!period) {
            throw Failure::notFound();
        }
        const auto entity = Record::fetchOne<EntityRecord>(connection, {period->entityId});
        if (!entity) {
            throw Failure::notFound();
        }
        const LocalDate cutOff = period->endDate;
        const Currency base = entity->baseCurrency;
        Outstanding result{Money::zero(base), 0, 0};
        // Paid invoices are read too, because one paid after the cut-off day was still open on it.
        const auto invoices = Record::fetchAll<IssuedInvoiceRecord>(
            connection, {.where = "entity_id = ? AND status IN ('sent', 'overdue', 'paid')",
                         .arguments = {entity->id},
                         .orderBy = "rowid"});
        for (const auto& invoice : invoices) {
            // Passes over invoices issued after the cut-off and those paid by it, the cut-off day
            // itself included. A paid invoice without a paid date stays in, and its matched
            // payouts decide.
            if (!invoice.issueDate || cutOff < *invoice.issueDate || !invoice.totalMinor ||
                !invoice.currency ||
                (invoice.status == IssuedInvoiceRecord::Status::paid && invoice.paidDate &&
                 !(cutOff < *invoice.paidDate))) {
                continue;
            }
            // Takes in payouts that ended by the cut-off; one without a last day fails the
            // comparison and is not counted. ISO dates compare correctly as text. Rows without an
            // amount in the invoice's currency fall back to the payout's amount.
            const std::int64_t paid =
                connection
                    .fetchValue<std::int64_t>(
                        "SELECT sum(coalesce(m.invoice_amount_minor, m.amount_minor)) FROM "
                        "payout_match m JOIN payout p ON p.id = m.payout_id\nWHERE "
                        "m.issued_invoice_id = ? AND p.period_to <= ?",
                        {invoice.id, cutOff.iso()})
                    .value_or(0);
            std::int64_t remainder = 0;
            if (__builtin_sub_overflow(*invoice.totalMinor, paid, &remainder)) {
                throw MoneyError::overflow();
            }
            if (remainder <= 0) {
                continue;
            }
            // Counted before the rate is known, so this number includes the unconverted ones.
            ++result.invoices;
            if (*invoice.currency == base) {
                result.total = result.total + Money{remainder, base};
                continue;
            }
            // The rate is that of the cut-off day, not of the day the invoice was issued.
            const auto rate = RateBook::rate(*invoice.currency, base, cutOff,
                                             RateBook::preferredSources(base), connection);
            if (!rate) {
                ++result.unconverted;
                continue;
            }
            result.total =
                result.total + Conversion::convert(Money{remainder, *invoice.currency}, *rate);
        }
        return result;
    });
}

std::vector<IssuedInvoiceRecord> Income::dueReminders(LocalDate today, std::int64_t everyDays,
                                                      Instant now, std::string_view timeZone,
                                                      const ReminderHandOver& handOver) {
    return store_.writer().write([&](Connection& connection) {
        return dueReminders(today, everyDays, now, timeZone, handOver, connection);
    });
}

// Finds the overdue invoices that need a reminder, offers them to the callback in order of number,
// and returns those it took. The callback runs inside the write call, before anything is stored.
std::vector<IssuedInvoiceRecord> Income::dueReminders(LocalDate today, std::int64_t everyDays,
                                                      Instant now, std::string_view timeZone,
                                                      const ReminderHandOver& handOver,
                                                      Connection& connection) {
    // ICU hands over ownership of the zone, hence the unique_ptr.
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZone.data(), static_cast<int32_t>(timeZone.size())))));
    auto overdue = Record::fetchAll<IssuedInvoiceRecord>(
        connection, {.where = "status = 'overdue'", .orderBy = "number, rowid"});
    std::vector<IssuedInvoiceRecord> due;
    for (auto& invoice : overdue) {
        bool isDue = false;
        if (!invoice.reminderLastAt) {
            // A first reminder is due at once, whatever the interval. An interval of zero or less
            // means that no further one follows.
            isDue = true;
        } else if (everyDays > 0) {
            const auto last = dayInZone(*invoice.reminderLastAt, *zone);
            // Counts calendar days in the given zone, not hours: with an interval of 7, a reminder
            // late on 1 May is due again from the start of 8 May.
            isDue = last && today.dayNumber() - last->dayNumber() >= everyDays;
        }
        if (isDue) {
            due.push_back(std::move(invoice));
        }
    }
    if (due.empty()) {
        return due;
    }
    // Recorded only once the notifier took it: a reminder that was not
    // posted is due again at the next call, not an interval later.
    const auto handed = handOver ? handOver(due) : std::vector<std::string>{};
    const std::set<std::string> taken(handed.begin(), handed.end());
    std::vector<IssuedInvoiceRecord> reminded;
    for (auto& invoice : due) {
        // The callback answers with invoice ids; an id that was not offered to it has no effect.
        if (!taken.contains(invoice.id)) {
            continue;
        }
        invoice.reminderLastAt = now;
        Record::update(connection, invoice, {"reminder_last_at"});
        reminded.push_back(std::move(invoice));
    }
    return reminded;
}

} // namespace rz
