/*
 * Makes two offers about a document's vendor: to remember its category and VAT treatment as
 * defaults, and to approve the vendor's documents automatically. memoryOffer and trustOffer read
 * and return an offer, or nothing when there is no reason to ask. remember, trust and declineTrust
 * act on the answer in a later write, so they load the rows again and stop quietly if one is gone.
 * Refusals of automatic approval are kept per entity as a JSON list in the settings, and
 * trustOffer checks it before asking again.
 */
#include "core/Localized.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "records/CategoryRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <vector>

namespace rz {
namespace {

// The category name, then the treatment, as far as present: the treatment
// in the interface's words when `shown`, as the history records it otherwise.
std::vector<std::string> rememberedParts(const Edits::MemoryOffer& offer, bool shown) {
    // The order is fixed, and absent parts are left out, so the caller gets one or two entries
    // from an offer made by memoryOffer.
    std::vector<std::string> parts;
    if (offer.categoryName) {
        parts.push_back(*offer.categoryName);
    }
    if (offer.treatment) {
        parts.push_back(shown ? Duplicates::treatmentName(*offer.treatment)
                              : DocumentHistory::spoken(toRaw(*offer.treatment)));
    }
    return parts;
}

std::string joinedParts(const std::vector<std::string>& parts, const std::string& joiner) {
    std::string joined;
    for (const auto& part : parts) {
        // The joiner goes before every part but the first: "Hosting" and "reverse charge" give
        // "Hosting and reverse charge", and a single part stays as it is.
        joined += (joined.empty() ? "" : joiner) + part;
    }
    return joined;
}

} // namespace

std::string Edits::MemoryOffer::question() const {
    const std::string joined =
        joinedParts(rememberedParts(*this, true),
                    L(" and ", {},
                      "Joins a category and a VAT treatment: “Hosting and reverse "
                      "charge”"));
    return L("Use %@ for %@ from now on?", {joined, vendorName},
             "A category and/or VAT treatment; a vendor");
}

// The history wording, with a plain English joiner, where question() uses the interface language.
std::string Edits::MemoryOffer::remembered() const {
    return joinedParts(rememberedParts(*this, false), " and ") + " for " + vendorName;
}

std::string Edits::TrustOffer::question() const {
    // The cast matches the %lld in the text, whatever integer type the field has.
    return L("%@ has been right %lld times. Approve their documents automatically?",
             {vendorName, static_cast<long long>(cleanApprovals)},
             "A vendor; how many approvals needed no edit");
}

std::optional<Edits::MemoryOffer> Edits::memoryOffer(std::string_view documentId) {
    return store_.writer().read([&](Connection& connection) -> std::optional<MemoryOffer> {
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document || !document->vendorId) {
            return std::nullopt;
        }
        const auto vendor = Record::fetchOne<VendorRecord>(connection, {*document->vendorId});
        if (!vendor) {
            return std::nullopt;
        }
        // A vendor with no default differs from any category, so a first category is offered too.
        // Equal values leave nothing to remember.
        const bool category =
            document->categoryId && document->categoryId != vendor->defaultCategoryId;
        // An unknown treatment says nothing about the vendor and isn't offered as a default.
        const bool treatment = document->vatTreatment &&
                               document->vatTreatment != VATTreatment::unknown &&
                               document->vatTreatment != vendor->defaultVatTreatment;
        if (!category && !treatment) {
            return std::nullopt;
        }
        MemoryOffer offer{std::string(documentId), vendor->name, std::nullopt, std::nullopt};
        if (category) {
            if (const auto row =
                    Record::fetchOne<CategoryRecord>(connection, {*document->categoryId})) {
                offer.categoryName = row->name;
            }
        }
        if (treatment) {
            offer.treatment = document->vatTreatment;
        }
        // A category whose row went leaves an offer only when a treatment is
        // left to offer.
        if (!offer.categoryName && !offer.treatment) {
            return std::nullopt;
        }
        return offer;
    });
}

void Edits::remember(const MemoryOffer& offer, Instant now) {
    store_.writer().write([&](Connection& connection) {
        const auto document = Record::fetchOne<DocumentRecord>(connection, {offer.documentID});
        if (!document || !document->vendorId) {
            return;
        }
        auto vendor = Record::fetchOne<VendorRecord>(connection, {*document->vendorId});
        if (!vendor) {
            return;
        }
        // The offer has the category's name but not its id, so the id comes from the document as
        // it stands now. The treatment is taken from the offer itself. A part that wasn't offered
        // leaves the vendor's default alone.
        if (offer.categoryName) {
            vendor->defaultCategoryId = document->categoryId;
        }
        if (offer.treatment) {
            vendor->defaultVatTreatment = offer.treatment;
        }
        // The update names the two columns this method may have changed.
        Record::update(connection, *vendor, {"default_category_id", "default_vat_treatment"});
        DocumentHistory::appendEvent(connection, document->entityId, document->id, now,
                                     EventRecord::Kind::edited,
                                     vendor->name + " remembers: " + offer.remembered());
    });
}

std::optional<Edits::TrustOffer> Edits::trustOffer(std::string_view documentId) {
    return store_.writer().read([&](Connection& connection) -> std::optional<TrustOffer> {
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        // Only an approval given by a person counts as a sign of trust, so a document approved in
        // any other way brings no offer.
        if (!document || document->status != DocumentRecord::Status::approved ||
            document->approvedBy != DocumentRecord::ApprovedBy::user || !document->vendorId) {
            return std::nullopt;
        }
        const auto vendor = Record::fetchOne<VendorRecord>(connection, {*document->vendorId});
        // No question is asked if the vendor is already approved automatically, if this document
        // was edited by a person, or if the offer was declined before.
        if (!vendor || vendor->autoApprove || !clean(document->id, connection) ||
            declinedTrust(document->entityId, connection).contains(vendor->id)) {
            return std::nullopt;
        }
        // Counts the vendor's documents under the same conditions this one has just met: approved
        // by a person, with no field entered by one. This document is therefore in the count.
        const auto count =
            connection
                .fetchValue<std::int64_t>(
                    "SELECT count(*) FROM document d WHERE d.vendor_id = ? AND d.status = "
                    "'approved' AND d.approved_by = 'user'\n"
                    "AND NOT EXISTS (SELECT 1 FROM field f WHERE f.document_id = d.id AND "
                    "f.method = 'user')",
                    {vendor->id})
                .value_or(0);
        // This document and two others like it are enough: a count of 2 brings no offer, a count
        // of 3 does.
        if (count < 3) {
            return std::nullopt;
        }
        return TrustOffer{vendor->id, vendor->name, count};
    });
}

void Edits::trust(const TrustOffer& offer, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto vendor = Record::fetchOne<VendorRecord>(connection, {offer.vendorID});
        if (!vendor) {
            return;
        }
        // The count isn't checked again; the event quotes the number from the offer. It belongs to
        // the vendor's entity and names no document.
        vendor->autoApprove = true;
        Record::update(connection, *vendor, {"auto_approve"});
        DocumentHistory::appendEvent(
            connection, vendor->entityId, std::nullopt, now, EventRecord::Kind::edited,
            vendor->name + ": approve automatically (after " +
                std::to_string(offer.cleanApprovals) + " approvals without an edit)");
    });
}

void Edits::declineTrust(const TrustOffer& offer, Instant now) {
    store_.writer().write([&](Connection& connection) {
        const auto vendor = Record::fetchOne<VendorRecord>(connection, {offer.vendorID});
        if (!vendor) {
            return;
        }
        // The whole list is read, extended and written back in one write callback, so refusals
        // already stored are kept. Declining the same vendor twice leaves one entry, because the
        // set drops duplicates.
        auto declined = declinedTrust(vendor->entityId, connection);
        declined.insert(vendor->id);
        // A std::set is already in ascending order.
        const nlohmann::json list(std::vector<std::string>(declined.begin(), declined.end()));
        Store::setSetting(trustDeclinedKey, json(list), vendor->entityId, now, connection);
    });
}

std::set<std::string> Edits::declinedTrust(std::string_view entityId, Connection& connection) {
    const auto stored = Store::setting(trustDeclinedKey, std::string(entityId), connection);
    if (!stored) {
        return {};
    }
    // With exceptions turned off, broken JSON gives a discarded value, which isn't an array and so
    // reads as no refusals.
    const auto parsed = nlohmann::json::parse(*stored, nullptr, false);
    if (!parsed.is_array()) {
        return {};
    }
    std::set<std::string> ids;
    for (const auto& id : parsed) {
        // One entry that isn't a string makes the whole list count as empty; no part of it is
        // used.
        if (!id.is_string()) {
            return {};
        }
        ids.insert(id.get<std::string>());
    }
    return ids;
}

} // namespace rz
