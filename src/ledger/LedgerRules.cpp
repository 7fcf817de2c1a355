/*
 * Holds the rules that other ledger operations rely on: how a number is read and ordered, which
 * date files a document, and when a document may still change. Regular and supplement numbers are
 * told apart by one mark, and sequence() and sortKey() both test for it. Nothing here writes to
 * the database.
 */
#include "core/Localized.h"
#include "ledger/Ledger.h"
#include "ledger/LocalDayFormat.h"
#include "ledger/PeriodCalendar.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"

#include <charconv>

namespace rz {
namespace {

constexpr std::string_view supplementMark = "-S";

// A decimal integer made of digits only, with an optional leading "+".
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the digits or a value too large for 64 bits fails here. The sign check
    // catches input such as "-5" or "+-5", which from_chars would accept.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Reads the last non-empty part between hyphens: "A-2024-0007" gives 7, and so does
// "A-2024-0007-". A supplement has no regular sequence and gives nothing.
std::optional<std::int64_t> Ledger::sequence(std::string_view ledgerNo) {
    if (ledgerNo.find(supplementMark) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view last;
    std::size_t start = 0;
    while (start <= ledgerNo.size()) {
        const std::size_t end = std::min(ledgerNo.find('-', start), ledgerNo.size());
        if (end > start) {
            last = ledgerNo.substr(start, end - start);
        }
        start = end + 1;
    }
    if (last.empty()) {
        return std::nullopt;
    }
    return decimalInteger(last);
}

// The first half puts supplements after all regular numbers: "A-0012" becomes {0, 12} and "A-S2"
// becomes {1, 2}. A number that can't be read sorts as 0 within its group.
std::pair<std::int64_t, std::int64_t> Ledger::sortKey(std::string_view ledgerNo) {
    const std::size_t mark = ledgerNo.find(supplementMark);
    if (mark == std::string_view::npos) {
        return {0, sequence(ledgerNo).value_or(0)};
    }
    return {1, decimalInteger(ledgerNo.substr(mark + supplementMark.size())).value_or(0)};
}

std::optional<LocalDate> Ledger::ledgerDate(const DocumentRecord& document,
                                            LedgerSettings::DateBasis basis) {
    // Without a payment date the choice falls through to the rules for the document date.
    if (basis == LedgerSettings::DateBasis::paymentDate && document.paymentDate) {
        return document.paymentDate;
    }
    if ((document.kind == DocumentRecord::Kind::statement ||
         document.kind == DocumentRecord::Kind::payout) &&
        document.serviceTo) {
        return document.serviceTo;
    }
    return document.docDate;
}

// A document without a period, or whose period row is absent, passes. The frozen flag refuses a
// change even when the period itself is open.
void Ledger::requireOpen(const DocumentRecord& document, Connection& connection) {
    if (!document.periodId) {
        return;
    }
    const auto period = Record::fetchOne<PeriodRecord>(connection, {*document.periodId});
    if (!period) {
        return;
    }
    if (period->status == PeriodRecord::Status::closed || document.frozen) {
        const auto entity = Record::fetchOne<EntityRecord>(connection, {period->entityId});
        throw LedgerError::periodClosed(
            PeriodCalendar::label(*period, entity ? entity->fiscalYearStartMonth : 1));
    }
}

std::string Ledger::shortDate(LocalDate day) {
    if (const auto format = Duplicates::localFormat("dMMM", "UTC")) {
        if (auto text = (*format)(day)) {
            return Interface::unbroken(*text);
        }
    }
    // Reached for English and whenever the formatter fails: day 5 of month 3 takes index 2 of the
    // names and its first three letters, "5 Mar".
    return Interface::unbroken(
        std::to_string(day.day()) + " " +
        std::string(PeriodCalendar::monthNames()[day.month() - 1].substr(0, 3)));
}

} // namespace rz
