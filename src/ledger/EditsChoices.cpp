/*
 * Applies a reviewer's choice of vendor, kind, category or VAT treatment to one document. Each
 * edit loads the document through editableDocument, which refuses with an exception before
 * anything is written, then changes it in memory, saves the row, records the value as a field row
 * and appends an "edited" event. Vendor and kind choices also remove the review reasons they
 * settle, while category and VAT treatment choices are counted through Corrections. The steps
 * share one connection inside the store's write transaction, so later queries see the rows written
 * earlier in the same edit.
 */
#include "core/UUIDv7.h"
#include "ledger/Corrections.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Edits.h"
#include "ledger/ReadValues.h"
#include "ocr/UnicodeText.h"
#include "records/CategoryRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>

namespace rz {
namespace {

// Removes the reasons for which `matches` returns true and rewrites the JSON on the in-memory
// document only. The caller has to update the row afterwards, or the change is lost.
void dropReasons(DocumentRecord& document,
                 const std::function<bool(const nlohmann::json&)>& matches) {
    auto reasons = DocumentHistory::reasons(document.reviewReasonsJson);
    std::erase_if(reasons, matches);
    document.reviewReasonsJson = Edits::json(reasons);
}

// The vendor with that id when it keeps the books of the document's business;
// a vendor of another business is not this document's to take.
std::optional<VendorRecord> vendorOfBusiness(const std::optional<std::string>& id,
                                             const std::string& entityId, Connection& connection) {
    // An absent id, an unknown id and a vendor of another business all give the same empty result,
    // so the caller can fall back to a typed name in each case.
    if (!id) {
        return std::nullopt;
    }
    auto vendor = Record::fetchOne<VendorRecord>(connection, {*id});
    if (!vendor || vendor->entityId != entityId) {
        return std::nullopt;
    }
    return vendor;
}

} // namespace

VendorRecord Edits::setVendor(std::string_view documentId,
                              const std::optional<std::string>& vendorID,
                              const std::optional<std::string>& newName, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        auto document = editableDocument(documentId, connection);
        const auto oldVendor =
            document.vendorId ? Record::fetchOne<VendorRecord>(connection, {*document.vendorId})
                              : std::nullopt;
        // Taken before vendorId is overwritten, because the alias and the event text below need
        // the former name. Without a vendor row, the document's own counterparty name stands in,
        // and that may be absent too.
        const std::optional<std::string> oldName =
            oldVendor ? std::optional(oldVendor->name) : document.counterpartyName;

        auto target = vendorOfBusiness(vendorID, document.entityId, connection);
        // The id wins when it resolves, and `newName` is then ignored. The name is matched in
        // normalized form, so a spelling that normalizes like an existing vendor's reuses that
        // vendor instead of adding a second one. If several match, the lowest rowid is taken.
        if (!target && newName) {
            const std::string name(withoutSpacesAndTabsAtEnds(*newName));
            if (!name.empty()) {
                target = Record::fetchFirst<VendorRecord>(
                    connection, {.where = "entity_id = ? AND normalized_name = ?",
                                 .arguments = {document.entityId, VendorRecord::normalize(name)},
                                 .orderBy = "rowid"});
                if (!target) {
                    target = VendorRecord::create(UUIDv7::make(now), document.entityId, name,
                                                  std::nullopt, std::nullopt, std::nullopt);
                    Record::insert(connection, *target);
                }
            }
        }
        // Also reached with a blank name: "  " trims to empty, so no vendor is looked up or
        // created for it.
        if (!target) {
            throw Failure::notFound();
        }

        document.vendorId = target->id;
        // Only a document in review takes the defaults; one in another status keeps its category
        // and treatment. A default the vendor lacks leaves the document's present value alone.
        if (document.status == DocumentRecord::Status::needsReview) {
            if (target->defaultCategoryId) {
                document.categoryId = target->defaultCategoryId;
            }
            if (target->defaultVatTreatment) {
                document.vatTreatment = target->defaultVatTreatment;
            }
        }
        dropReasons(document, [](const nlohmann::json& reason) {
            return DocumentHistory::memberIs(reason, "code", "VENDOR_NEW") ||
                   DocumentHistory::memberIs(reason, "code", "VENDOR_UNKNOWN") ||
                   DocumentHistory::memberIs(reason, "field", "vendor");
        });
        document.updatedAt = now;
        Record::update(connection, document);

        // A former name that normalizes to the vendor's own would add nothing as an alias. OR
        // IGNORE lets a repeated choice pass when the alias is already stored.
        if (oldName && VendorRecord::normalize(*oldName) != target->normalizedName) {
            connection.execute(
                "INSERT OR IGNORE INTO vendor_alias (vendor_id, alias, source) VALUES (?, ?, "
                "'user')",
                {target->id, *oldName});
        }
        // This has to follow the document update: before it, the row would still point to the old
        // vendor, the count would be at least 1 and the vendor would stay. A vendor with a nonzero
        // seenCount is kept even when no document uses it, and the id check keeps the vendor just
        // chosen from being deleted.
        if (oldVendor && oldVendor->id != target->id && oldVendor->seenCount == 0 &&
            connection
                    .fetchValue<std::int64_t>("SELECT count(*) FROM document WHERE vendor_id = ?",
                                              {oldVendor->id})
                    .value_or(0) == 0) {
            connection.execute("DELETE FROM vendor WHERE id = ?", {oldVendor->id});
        }

        DocumentHistory::recordValue(connection, document.id, "vendor", target->name, std::nullopt,
                                     std::nullopt, now);
        DocumentHistory::appendEvent(
            connection, document.entityId, document.id, now, EventRecord::Kind::edited,
            "Vendor changed from " + oldName.value_or("unknown") + " to " + target->name);
        return *target;
    });
}

// Choosing the kind the document already has writes neither a field row nor an event.
void Edits::setKind(std::string_view documentId, DocumentRecord::Kind kind, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = editableDocument(documentId, connection);
        if (document.kind == kind) {
            return;
        }
        const auto oldKind = document.kind;
        document.kind = kind;
        dropReasons(document, [](const nlohmann::json& reason) {
            return DocumentHistory::memberIs(reason, "code", "KIND_UNSURE") ||
                   DocumentHistory::memberIs(reason, "field", "kind");
        });
        // Runs once the new kind is set and before the row is updated, so it works from the new
        // kind and any change it makes to the document is saved with it.
        ReadValues::fillAmounts(document, connection);
        // Needs the kind from before the edit, hence the copy in `oldKind`. It follows
        // dropReasons, so reasons put back here are not filtered out again.
        if (oldKind == DocumentRecord::Kind::unknown) {
            ReadValues::restoreFieldReasons(document, connection);
        }
        document.updatedAt = now;
        Record::update(connection, document);
        DocumentHistory::recordValue(connection, document.id, "kind", std::string(toRaw(kind)),
                                     std::nullopt, std::nullopt, now);
        DocumentHistory::appendEvent(
            connection, document.entityId, document.id, now, EventRecord::Kind::edited,
            "Kind changed from " + DocumentHistory::spoken(toRaw(oldKind)) + " to " +
                DocumentHistory::spoken(toRaw(kind)));
    });
}

bool Edits::setCategory(std::string_view documentId, const std::optional<std::string>& categoryId,
                        Instant now) {
    return store_.writer().write([&](Connection& connection) {
        auto document = editableDocument(documentId, connection);
        // Two absent values compare equal, so clearing an already empty category returns false and
        // leaves no trace in the history.
        if (document.categoryId == categoryId) {
            return false;
        }
        std::optional<std::string> name;
        if (categoryId) {
            const auto category = Record::fetchOne<CategoryRecord>(connection, {*categoryId});
            // Categories are a business's own: one of another business (or none
            // at all) is not there for this document.
            if (!category || category->entityId != document.entityId) {
                throw Failure::notFound();
            }
            name = category->name;
        }
        document.categoryId = categoryId;
        document.updatedAt = now;
        Record::update(connection, document);
        // For a cleared category `name` is absent: the field row is recorded without a value and
        // the event reads "Category set to Uncategorised".
        DocumentHistory::recordValue(connection, document.id, "category", name, std::nullopt,
                                     std::nullopt, now);
        DocumentHistory::appendEvent(connection, document.entityId, document.id, now,
                                     EventRecord::Kind::edited,
                                     "Category set to " + name.value_or("Uncategorised"));
        // Clearing names no category, so there is nothing to count as a correction.
        if (categoryId) {
            Corrections::count(document, "category", *categoryId, now, connection);
        }
        return true;
    });
}

bool Edits::setVatTreatment(std::string_view documentId, VATTreatment treatment, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        auto document = editableDocument(documentId, connection);
        // A document without any treatment differs from every value, including `unknown`, so
        // setting `unknown` on it is still written and returns true.
        if (document.vatTreatment == treatment) {
            return false;
        }
        document.vatTreatment = treatment;
        document.updatedAt = now;
        Record::update(connection, document);
        const std::string stored(toRaw(treatment));
        DocumentHistory::recordValue(connection, document.id, "vat_treatment", stored, std::nullopt,
                                     std::nullopt, now);
        DocumentHistory::appendEvent(connection, document.entityId, document.id, now,
                                     EventRecord::Kind::edited,
                                     "VAT treatment set to " + DocumentHistory::spoken(stored));
        // `unknown` is recorded in the history like any other value but is not counted as a
        // correction.
        if (treatment != VATTreatment::unknown) {
            Corrections::count(document, "vat_treatment", stored, now, connection);
        }
        return true;
    });
}

} // namespace rz
