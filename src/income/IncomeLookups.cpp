/*
 * Holds the lookups that the other income operations share: finding or creating a client and an
 * income category, telling the business from its clients, editing the list of review reasons, and
 * naming periods and payouts for messages. They work on the caller's connection and open no
 * transaction of their own. client and incomeCategory may insert a row, so they need a connection
 * that can write. Review reasons are stored as JSON text; withoutReasons reads that text, filters
 * it and writes it back through json.
 */
#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "income/Income.h"
#include "ledger/DocumentHistory.h"
#include "ledger/PeriodCalendar.h"
#include "records/EntityRecord.h"
#include "records/PayoutRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// Letters that differ only in case are the same; accents, spaces and
// punctuation must be equal.
bool sameClientName(std::string_view a, std::string_view b) {
    // Full Unicode case folding is applied to both sides: "CAFÉ" equals "café", but "Cafe" does
    // not. The casts are there because ICU takes lengths as 32-bit integers.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())))
               .caseCompare(icu::UnicodeString::fromUTF8(
                                icu::StringPiece(b.data(), static_cast<int32_t>(b.size()))),
                            U_FOLD_CASE_DEFAULT) == 0;
}

// The name a payout's provider is shown with: its raw value, first letter
// in upper case.
std::string providerName(PayoutRecord::Provider provider) {
    std::string name(toRaw(provider));
    // Only an ASCII letter is changed, by plain arithmetic, so the result doesn't depend on the
    // locale: "stripe" becomes "Stripe".
    if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') {
        name.front() = static_cast<char>(name.front() - 'a' + 'A');
    }
    return name;
}

} // namespace

ContactRecord Income::client(std::string_view name, std::string_view entityId,
                             Connection& connection, Instant now) {
    // All clients of the business are loaded and compared here, because SQLite's built-in
    // case-insensitive comparison covers ASCII letters only. Ordering by rowid makes the choice
    // stable when two contacts have names that compare equal.
    const auto clients =
        Record::fetchAll<ContactRecord>(connection, {.where = "entity_id = ? AND role = 'client'",
                                                     .arguments = {std::string(entityId)},
                                                     .orderBy = "rowid"});
    for (const auto& contact : clients) {
        if (sameClientName(contact.name, name)) {
            // The contact keeps the spelling it was first stored with, even if this invoice writes
            // the name differently.
            return contact;
        }
    }
    auto contact = ContactRecord::create(UUIDv7::make(now), std::string(entityId),
                                         std::string(name), std::nullopt,
                                         ContactRecord::Role::client, std::nullopt, std::nullopt);
    Record::insert(connection, contact);
    return contact;
}

bool Income::isEntity(std::string_view name, std::string_view entityId,
                      Connection& connection) noexcept {
    // The function must not throw, so a failed lookup counts as "not the business". markIssued
    // then keeps the name that stands on the document.
    try {
        const auto entity = Record::fetchOne<EntityRecord>(connection, {std::string(entityId)});
        if (!entity) {
            return false;
        }
        const std::string normalized = VendorRecord::normalize(name);
        // The name is wrapped so that both entries have the same optional type, since a business
        // may have no legal name.
        for (const auto& own : {std::optional(entity->name), entity->legalName}) {
            if (!own) {
                continue;
            }
            // A blank name of the business is in every text: it would make
            // every client the business itself.
            const std::string ownNormalized = VendorRecord::normalize(*own);
            // The test goes one way: the given text must contain the business's name. If the
            // business is "acme", then "acme studio" matches; if it is "acme studio", a bare
            // "acme" does not.
            if (!ownNormalized.empty() && normalized.find(ownNormalized) != std::string::npos) {
                return true;
            }
        }
        return false;
    } catch (...) {
        return false;
    }
}

std::string Income::periodLabel(const DocumentRecord& document, Connection& connection) {
    if (document.periodId) {
        if (const auto period = Record::fetchOne<PeriodRecord>(connection, {*document.periodId})) {
            const auto entity = Record::fetchOne<EntityRecord>(connection, {period->entityId});
            // Which label a period gets can depend on the month the fiscal year starts in; January
            // is assumed when the business can't be found.
            return PeriodCalendar::label(*period, entity ? entity->fiscalYearStartMonth : 1);
        }
    }
    // Used when the document has no period or its period no longer exists, so the "is closed"
    // message still has a subject.
    return L("This period");
}

std::string Income::json(const nlohmann::json& value) {
    try {
        // dump throws when a string in the value isn't valid UTF-8. The empty list returned then
        // is still valid JSON for the column.
        return value.dump();
    } catch (const nlohmann::json::exception&) {
        return "[]";
    }
}

bool Income::hasReason(std::string_view reasonsJson, std::string_view code) {
    const auto reasons = DocumentHistory::reasons(reasonsJson);
    return std::any_of(reasons.begin(), reasons.end(), [&](const nlohmann::json& reason) {
        return DocumentHistory::memberIs(reason, "code", code);
    });
}

std::string Income::withoutReasons(std::string_view reasonsJson,
                                   std::initializer_list<std::string_view> codes) {
    // Starting from an array rather than a null value means that the result is "[]" when nothing
    // is kept. The remaining reasons keep their order: dropping A from A, B, A, C leaves B, C.
    nlohmann::json kept = nlohmann::json::array();
    for (auto& reason : DocumentHistory::reasons(reasonsJson)) {
        const bool dropped = std::any_of(codes.begin(), codes.end(), [&](std::string_view code) {
            return DocumentHistory::memberIs(reason, "code", code);
        });
        if (!dropped) {
            kept.push_back(std::move(reason));
        }
    }
    return json(kept);
}

CategoryRecord Income::incomeCategory(std::string_view entityId, Connection& connection,
                                      Instant now) {
    const auto categories =
        Record::fetchAll<CategoryRecord>(connection, {.where = "entity_id = ? AND kind = 'income'",
                                                      .arguments = {std::string(entityId)},
                                                      .orderBy = "sort_order, rowid"});
    // The category named exactly "Sales" wins wherever it stands in the sort order. Without one,
    // the first income category is used, and only a business with none gets a new "Sales".
    for (const auto& category : categories) {
        if (category.name == "Sales") {
            return category;
        }
    }
    if (!categories.empty()) {
        return categories.front();
    }
    const CategoryRecord sales{UUIDv7::make(now),
                               std::string(entityId),
                               "Sales",
                               std::nullopt,
                               CategoryRecord::Kind::income,
                               std::nullopt,
                               0,
                               false};
    Record::insert(connection, sales);
    return sales;
}

std::optional<std::string> Income::payoutLabel(std::string_view invoiceId, Connection& connection) {
    // One match is enough to show that the invoice is paid, so the search stops at the first row
    // found.
    const auto payoutId = connection.fetchValue<std::string>(
        "SELECT payout_id FROM payout_match WHERE issued_invoice_id = ? LIMIT 1",
        {std::string(invoiceId)});
    if (!payoutId) {
        return std::nullopt;
    }
    const auto payout = Record::fetchOne<PayoutRecord>(connection, {*payoutId});
    // A match whose payout row is gone gives no label, and callers treat that like an invoice
    // without a match.
    if (!payout) {
        return std::nullopt;
    }
    return payoutName(*payout);
}

std::string Income::payoutName(const PayoutRecord& payout) {
    // A payout without a last day leaves the date's place in the sentence empty.
    return L("the %@ payout of %@",
             {providerName(payout.provider), payout.periodTo ? payout.periodTo->iso() : ""},
             "A payout: Stripe, Paypal or Bank, and its last day");
}

} // namespace rz
