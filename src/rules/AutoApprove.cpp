/*
 * Decides whether a document in review can be approved without a person, and approves it when
 * nothing stands in the way. The decision reads the document, its vendor, the confidence of its
 * fields and an exchange rate over one connection, and yields the first obstacle as a localized
 * text. The run discards that text, so a caller that wants to show it asks for it separately. With
 * training wheels on, the run marks the document and logs an event; otherwise the ledger approves
 * it and its ledger number is returned.
 */
#include "rules/AutoApprove.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/Ledger.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/JSONText.h"
#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {
namespace {

constexpr std::string_view wouldHaveText =
    "Would have been approved automatically. For the first month you check these first "
    "(training wheels, in Settings › Review).";

// The codes of the reasons don't matter. The training-wheels reason written by `run` counts as
// well, so a document marked once is blocked on the next run and doesn't gather a second event.
bool hasOpenReasons(const std::string& stored) {
    const auto reasons = nlohmann::json::parse(stored, nullptr, false);
    if (!reasons.is_array() || reasons.empty()) {
        return false;
    }
    return std::all_of(reasons.begin(), reasons.end(),
                       [](const nlohmann::json& reason) { return reason.is_object(); });
}

// Each field's best current confidence in whole percent.
std::map<std::string, std::int64_t> confidences(const std::string& documentID,
                                                Connection& connection) {
    // Superseded readings are left out, and the best of the rest wins for each name. Rounding
    // comes before the comparison with the threshold: 0.896 becomes 90 and passes a threshold of
    // 90. A field whose confidences are all null counts as 0.
    std::map<std::string, std::int64_t> percents;
    connection.forEachRow(
        "SELECT name, CAST(round(max(confidence) * 100) AS INTEGER) AS c FROM field "
        "WHERE document_id = ? AND superseded_by IS NULL GROUP BY name",
        {documentID}, [&](const Row& row) {
            percents[row.get<std::string>(0)] = row.get<std::optional<std::int64_t>>(1).value_or(0);
        });
    return percents;
}

// True only when a conversion is needed and the lookup finds nothing: the document's currency
// differs from the business's base currency, and no preferred source has a rate for the document's
// date.
bool lacksRate(const DocumentRecord& document, Connection& connection,
               const RateBookLookup& rates) {
    if (!document.currency || !document.docDate) {
        return false;
    }
    const auto entity = Record::fetchOne<EntityRecord>(connection, {document.entityId});
    if (!entity || entity->baseCurrency == *document.currency) {
        return false;
    }
    const auto sources = rates.preferredSources(entity->baseCurrency);
    return !rates.rate(*document.currency, entity->baseCurrency, *document.docDate, sources,
                       connection);
}

} // namespace

// Absent means that nothing blocks approval. The checks run in a fixed order and stop at the first
// that fails, so a document with several obstacles reports just one.
std::optional<std::string> AutoApprove::blocker(std::string_view documentID, bool ruleAllows,
                                                std::int64_t threshold, Connection& connection,
                                                const RateBookLookup& rates) {
    const std::string_view why = "Why a document can't be approved automatically";
    const auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentID)});
    if (!document || document->status != DocumentRecord::Status::needsReview) {
        return L("not in review", {}, why);
    }
    if (hasOpenReasons(document->reviewReasonsJson)) {
        return L("it has something to check", {}, why);
    }
    const auto vendor = document->vendorId
                            ? Record::fetchOne<VendorRecord>(connection, {*document->vendorId})
                            : std::nullopt;
    if (!vendor) {
        return L("no known vendor", {}, why);
    }
    // Either permission is enough, the rule's or the vendor's own, but neither skips the checks
    // that follow.
    if (!ruleAllows && !vendor->autoApprove) {
        return L("the vendor isn't set to approve automatically", {}, why);
    }
    if (vendor->seenCount < minimumSeen) {
        return L("seen fewer than %lld times", {static_cast<long long>(minimumSeen)},
                 "Why a document can't be approved automatically: the vendor");
    }
    const auto percents = confidences(document->id, connection);
    for (const std::string_view field : coreFields) {
        const auto found = percents.find(std::string(field));
        // A core field with no reading counts as 0 and so fails any threshold above zero. A
        // percentage equal to the threshold passes.
        const std::int64_t percent = found == percents.end() ? 0 : found->second;
        if (percent < threshold) {
            return L("%@ read below %lld %%", {field, static_cast<long long>(threshold)},
                     "Why a document can't be approved automatically; field is total or doc_date");
        }
    }
    if (lacksRate(*document, connection, rates)) {
        return L("no rate yet", {},
                 "Why a document can't be approved automatically: no exchange rate");
    }
    return std::nullopt;
}

// Returns a ledger number only after a real approval. Being blocked, being held by training wheels
// and a failed approval all come back as absent, and the caller can't tell them apart from the
// result.
std::optional<std::string> AutoApprove::run(Store& store, std::string_view documentID,
                                            bool ruleAllows, std::int64_t threshold,
                                            bool trainingWheels, LocalDate today, Instant now,
                                            const RateBookLookup& rates) {
    const auto blocked = store.writer().read([&](Connection& connection) {
        return blocker(documentID, ruleAllows, threshold, connection, rates);
    });
    if (blocked) {
        return std::nullopt;
    }
    if (trainingWheels) {
        store.writer().write([&](Connection& connection) {
            // The check ran in an earlier, separate call, so the document is fetched afresh and
            // may be gone by now.
            auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentID)});
            if (!document) {
                return;
            }
            document->reviewReasonsJson = JSONText::compact(
                nlohmann::json::array({{{"code", wouldHaveCode}, {"text", wouldHaveText}}}));
            document->updatedAt = now;
            // Only these two columns are written. The status isn't touched, so the document stays
            // in review, now with the reason that explains why.
            Record::update(connection, *document, {"review_reasons_json", "updated_at"});
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), document->entityId, document->id, now,
                                       EventRecord::Kind::edited,
                                       "Would have been approved automatically; kept for review "
                                       "(training wheels)",
                                       std::nullopt});
        });
        return std::nullopt;
    }
    // `std::bad_alloc` derives from `std::exception`, so its handler has to come first; otherwise
    // running out of memory would pass for an ordinary refusal.
    try {
        return Ledger(store, rates)
            .approve(documentID, DocumentRecord::ApprovedBy::auto_, std::nullopt, today, now)
            .ledgerNo;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The approval rolled back: the document stays in review as it was.
        return std::nullopt;
    }
}

} // namespace rz
