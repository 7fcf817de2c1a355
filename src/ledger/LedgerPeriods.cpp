/*
 * Closes and reopens a ledger period and lists its entries. Closing runs in one write call that
 * loads the period with its business, makes its checks before the first write, then stores the
 * closed state, freezes the counted documents and appends an event. Reopening takes the same path
 * backwards and needs a written reason. Closing and listing share one rule for which numbered
 * documents belong to the ledger, but closing leaves supplements out of its count and total, while
 * the listing keeps them.
 */
#include "core/MoneyFormat.h"
#include "core/UUIDv7.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodCalendar.h"
#include "ocr/UnicodeText.h"
#include "records/DatabaseTimestamp.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace rz {
namespace {

struct PeriodOfBusiness {
    PeriodRecord period;
    EntityRecord entity;
};

// The period and its business, with the rule that an accountant may close
// and reopen only when the business lets them.
PeriodOfBusiness periodToChange(std::string_view periodId, const Store& store,
                                Connection& connection) {
    // Both rows are read on the caller's connection, inside the same write call as the change that
    // follows.
    auto period = Record::fetchOne<PeriodRecord>(connection, {std::string(periodId)});
    if (!period) {
        throw LedgerError::documentNotFound();
    }
    // A period whose business row is absent fails with the same error as an unknown period id.
    auto entity = Record::fetchOne<EntityRecord>(connection, {period->entityId});
    if (!entity) {
        throw LedgerError::documentNotFound();
    }
    if (!entity->accountantMayClose && store.profile().isAccountant()) {
        throw LedgerError::accountantMayNotClose(entity->name);
    }
    return {std::move(*period), std::move(*entity)};
}

// Looks for the same "-S" mark as supplementMark in LedgerRules.cpp. The two must stay equal, or
// closing would sort out other numbers than sequence() does.
bool isSupplementNumber(const std::string& ledgerNo) {
    return ledgerNo.find("-S") != std::string::npos;
}

// A rejected document with a number is a void and still takes its place in the ledger. A document
// can also hold a number while under review, after its approval was undone, and then it is not an
// entry.
bool inLedger(const DocumentRecord& document) {
    return document.status == DocumentRecord::Status::approved ||
           document.status == DocumentRecord::Status::rejected;
}

// The period's total, one amount per base currency: approvals taken while the
// business had another base currency are summed apart, never added across
// currencies. The business's base currency comes first, then the others by
// code; an empty ledger totals zero in the base currency.
std::string periodTotal(const std::vector<DocumentRecord>& ledger, const Currency& base) {
    std::map<std::string, Money> totals;
    for (const auto& document : ledger) {
        if (document.status != DocumentRecord::Status::approved) {
            continue;
        }
        // An approved document without a base amount adds nothing here, though the closing count
        // still includes it.
        if (const auto amount = document.totalBase()) {
            // When the currency already has an entry, try_emplace leaves it as it is and returns
            // it, so the amount is added; otherwise the amount itself becomes the first sum.
            const auto [entry, added] = totals.try_emplace(amount->currency.code(), *amount);
            if (!added) {
                entry->second = entry->second + *amount;
            }
        }
    }
    if (totals.empty()) {
        return MoneyFormat::english(Money::zero(base));
    }
    std::string text;
    // The base currency is taken out of the map once written, so the loop below can't repeat it.
    // With base EUR and sums in CHF, EUR and USD, the text runs EUR + CHF + USD. With USD alone
    // the text is still empty, so no leading " + " appears.
    if (const auto own = totals.find(base.code()); own != totals.end()) {
        text = MoneyFormat::english(own->second);
        totals.erase(own);
    }
    for (const auto& [code, amount] : totals) {
        text += (text.empty() ? "" : " + ") + MoneyFormat::english(amount);
    }
    return text;
}

std::string reopenDetails(const PeriodRecord& period) {
    nlohmann::ordered_json details;
    details["closed_at"] = period.closedAt ? DatabaseTimestamp::recordText(*period.closedAt) : "";
    details["closed_doc_count"] = period.closedDocCount.value_or(0);
    details["bundle_id"] = period.bundleId ? nlohmann::ordered_json(*period.bundleId) : nullptr;
    // Bytes that are not valid UTF-8 are replaced instead of making dump throw.
    return details.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The event names the business but no document, since it concerns the whole period.
void appendPeriodEvent(const EntityRecord& entity, EventRecord::Kind kind, std::string summary,
                       std::optional<std::string> details, Connection& connection, Instant now) {
    Record::insert(connection, EventRecord{UUIDv7::make(now), entity.id, std::nullopt, now, kind,
                                           std::move(summary), std::move(details)});
}

} // namespace

CloseResult Ledger::close(std::string_view periodId, LocalDate today, bool acceptPending,
                          Instant now) {
    return store_.writer().write([&](Connection& connection) {
        auto [period, entity] = periodToChange(periodId, store_, connection);
        const std::string label = PeriodCalendar::label(period, entity.fiscalYearStartMonth);
        if (period.status == PeriodRecord::Status::closed) {
            throw LedgerError::periodClosed(label);
        }
        // The last day itself is still too early: a period ending on 31 March can be closed from 1
        // April.
        if (!(period.endDate < today)) {
            throw LedgerError::periodNotOver(label);
        }
        const auto settings = LedgerSettings::load(entity.id, connection);

        if (!acceptPending) {
            std::int64_t pending = 0;
            for (const auto& document : Record::fetchAll<DocumentRecord>(
                     connection, {.where = "entity_id = ? AND status = 'needs_review'",
                                 .arguments = {entity.id}})) {
                // A document under review is matched by the date it would be filed under, not by
                // period_id, so the query covers the whole business. One without such a date is
                // not counted as pending.
                const auto day = ledgerDate(document, settings.ledgerDateBasis);
                pending += day && period.contains(*day) ? 1 : 0;
            }
            if (pending > 0) {
                throw LedgerError::pendingDocuments(pending);
            }
        }

        auto numbered = Record::fetchAll<DocumentRecord>(
            connection,
            {.where = "period_id = ? AND ledger_no IS NOT NULL", .arguments = {period.id}});
        std::erase_if(numbered, [](const DocumentRecord& document) {
            return isSupplementNumber(*document.ledgerNo);
        });

        std::set<std::int64_t> sequences;
        for (const auto& document : numbered) {
            if (const auto value = sequence(*document.ledgerNo)) {
                sequences.insert(*value);
            }
        }
        std::vector<std::int64_t> missing;
        // Each number from 1 to lastSeq must be held by some document. With lastSeq 4 and numbers
        // 1, 2 and 4, missing becomes {3} and closing is refused. A lastSeq of 0 passes with
        // nothing to check.
        for (std::int64_t expected = 1; expected <= period.lastSeq; ++expected) {
            if (!sequences.contains(expected)) {
                missing.push_back(expected);
            }
        }
        if (!missing.empty()) {
            throw LedgerError::sequenceBroken(std::move(missing));
        }

        // This filter must come after the gap check: a document back under review still holds its
        // number, and dropping it earlier would report that number as missing.
        std::erase_if(numbered, [](const DocumentRecord& document) { return !inLedger(document); });
        const auto voids =
            std::count_if(numbered.begin(), numbered.end(), [](const auto& document) {
                return document.status == DocumentRecord::Status::rejected;
            });

        period.status = PeriodRecord::Status::closed;
        period.closedAt = now;
        // Voids are part of the count. Of ten regular numbers with one under review and two void,
        // nine are stored here and two are reported as void.
        period.closedDocCount = static_cast<std::int64_t>(numbered.size());
        Record::update(connection, period, {"status", "closed_at", "closed_doc_count"});
        for (const auto& document : numbered) {
            // The flag is kept on each document besides the period's status, and requireOpen
            // refuses on either of them.
            connection.execute("UPDATE document SET frozen = 1 WHERE id = ?", {document.id});
        }

        appendPeriodEvent(entity, EventRecord::Kind::periodClosed,
                          "Closed " + label + ": " + std::to_string(numbered.size()) +
                              " documents, " + std::to_string(voids) + " void, total " +
                              periodTotal(numbered, entity.baseCurrency),
                          std::nullopt, connection, now);
        return CloseResult{static_cast<std::int64_t>(numbered.size()),
                           static_cast<std::int64_t>(voids), period.lastSeq};
    });
}

void Ledger::reopen(std::string_view periodId, std::string_view reason, Instant now) {
    // The length is taken without white space at the ends, so padding can't reach the minimum. The
    // event below records the reason as it was given.
    if (static_cast<std::int64_t>(characterCount(withoutWhiteSpaceAtEnds(reason))) <
        LedgerError::minimumReasonLength) {
        throw LedgerError::reasonTooShort();
    }
    store_.writer().write([&](Connection& connection) {
        auto [period, entity] = periodToChange(periodId, store_, connection);
        if (period.status != PeriodRecord::Status::closed) {
            throw LedgerError::periodNotClosed();
        }
        // Frozen rows refuse changes to their bookkeeping columns, so they are
        // thawed on their own first.
        connection.execute("UPDATE document SET frozen = 0 WHERE period_id = ?", {period.id});
        period.status = PeriodRecord::Status::open;
        // Only the status is written. The closing time and count stay in the record, where
        // reopenDetails reads them for the event.
        Record::update(connection, period, {"status"});
        appendPeriodEvent(entity, EventRecord::Kind::periodReopened,
                          "Reopened " + PeriodCalendar::label(period, entity.fiscalYearStartMonth) +
                              ": " + std::string(reason),
                          reopenDetails(period), connection, now);
    });
}

// Returns approved and void documents, supplements included. An unknown period id gives an empty
// list, not an error.
std::vector<DocumentRecord> Ledger::entries(std::string_view periodId) {
    auto documents = store_.writer().read([&](Connection& connection) {
        return Record::fetchAll<DocumentRecord>(connection,
                                                {.where = "period_id = ? AND ledger_no IS NOT NULL",
                                                 .arguments = {std::string(periodId)}});
    });
    std::erase_if(documents, [](const DocumentRecord& document) { return !inLedger(document); });
    // The query left out rows without a number, so both dereferences hold. Regular numbers come
    // first, then supplements, and equal keys keep the order in which they were fetched.
    std::stable_sort(documents.begin(), documents.end(), [](const auto& a, const auto& b) {
        return sortKey(*a.ledgerNo) < sortKey(*b.ledgerNo);
    });
    return documents;
}

} // namespace rz
