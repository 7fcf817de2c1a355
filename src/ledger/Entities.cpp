/*
 * Files a document under another business and finds the same document in other businesses. A move
 * runs in one write transaction: it checks both businesses and the period, reads the category and
 * vendor through the old business's rows, then maps them to the target's own. A numbered or
 * approved document is voided and continues as a copy, while one still without a number changes
 * business in place. The search lets SQL pick candidates and settles vendor and number in code,
 * with the same key helpers applied to both sides.
 */
#include "ledger/Entities.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "ledger/PeriodCalendar.h"
#include "ocr/UnicodeText.h"
#include "records/CategoryRecord.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <unicode/unistr.h>

namespace rz {
namespace {

// Compares by Unicode case folding, so "STRASSE" equals "Straße", while accents and spaces still
// count: "Café" and "Cafe" differ.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    const auto unicode = [](std::string_view text) {
        return icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    };
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

// A document number as matched across businesses: without the spaces and tabs
// around it, lower-cased; absent when nothing is left.
std::optional<std::string> numberKey(const std::optional<std::string>& number) {
    if (!number) {
        return std::nullopt;
    }
    // " INV-7\t" becomes "inv-7", and a number of blanks only becomes absent, so that two blank
    // numbers can't pass for a match.
    std::string key = lowerCased(withoutSpacesAndTabsAtEnds(*number));
    return key.empty() ? std::nullopt : std::optional(key);
}

// A vendor key that is empty names nobody.
std::optional<std::string> nonEmpty(std::optional<std::string> key) {
    // Without this, two documents whose vendor names normalize to nothing would compare equal.
    return key && !key->empty() ? key : std::nullopt;
}

// The category of the target business with the same name, if any.
std::optional<std::string> mappedCategory(const std::optional<std::string>& name,
                                          const std::string& targetId, Connection& connection) {
    if (!name) {
        return std::nullopt;
    }
    // Names are compared in code, row by row; where several differ only in case, the lowest rowid
    // wins. No match leaves the moved document without a category, as none is created here.
    for (const auto& category : Record::fetchAll<CategoryRecord>(
             connection, {.where = "entity_id = ?", .arguments = {targetId}, .orderBy = "rowid"})) {
        if (sameIgnoringCase(category.name, *name)) {
            return category.id;
        }
    }
    return std::nullopt;
}

// The target business's vendor of the same normalized name, made there when
// it has none.
std::optional<std::string> mappedVendor(const std::optional<VendorRecord>& vendor,
                                        const std::string& targetId, Connection& connection,
                                        Instant now) {
    if (!vendor) {
        return std::nullopt;
    }
    // Unlike a category, a missing vendor is created, so a document that had a vendor row has one
    // after the move too. Of several with the same normalized name the lowest rowid is taken.
    if (const auto known = Record::fetchFirst<VendorRecord>(
            connection, {.where = "entity_id = ? AND normalized_name = ?",
                         .arguments = {targetId, vendor->normalizedName},
                         .orderBy = "rowid"})) {
        return known->id;
    }
    auto created = VendorRecord::create(UUIDv7::make(now), targetId, vendor->name, vendor->country,
                                        std::nullopt, std::nullopt);
    created.vatNumber = vendor->vatNumber;
    // The new vendor's history in the target business begins with this move, whatever dates the
    // source vendor carries.
    created.firstSeen = now;
    created.lastSeen = now;
    Record::insert(connection, created);
    return created.id;
}

} // namespace

// Only the closed case carries a label and a name; the other two leave both empty, so equality
// between them rests on the case alone.
Entities::Failure::Failure(Case errorCase, std::string periodLabel, std::string businessName)
    : Error("entities failure"), case_(errorCase), periodLabel_(std::move(periodLabel)),
      businessName_(std::move(businessName)) {}

Entities::Failure Entities::Failure::closed(std::string periodLabel, std::string businessName) {
    return Failure(Case::closed, std::move(periodLabel), std::move(businessName));
}

Entities::Failure Entities::Failure::notFound() {
    return Failure(Case::notFound, {}, {});
}

Entities::Failure Entities::Failure::sameBusiness() {
    return Failure(Case::sameBusiness, {}, {});
}

std::string Entities::Failure::description() const {
    switch (case_) {
    case Case::closed:
        // The placeholders are filled in order, giving for example "October 2026 is closed in
        // Bakery. Reopen it first."
        return L("%@ is closed in %@. Reopen it first.", {periodLabel_, businessName_},
                 "A period such as October 2026; a business");
    case Case::notFound:
        return L("That document or business isn't there any more.");
    case Case::sameBusiness:
        return L("It's already filed under that business.");
    }
    return {};
}

std::string Entities::move(std::string_view documentId, std::string_view targetEntityId,
                           Instant now) {
    return store_.writer().write([&](Connection& connection) {
        auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        const auto target =
            Record::fetchOne<EntityRecord>(connection, {std::string(targetEntityId)});
        // The current business can be looked up only once the document is known to exist. It
        // supplies the fiscal year start for the period label and the name used in the failure and
        // the event.
        const auto own = document ? Record::fetchOne<EntityRecord>(connection, {document->entityId})
                                  : std::nullopt;
        // A deleted business takes no documents.
        if (!document || !target || target->deletedAt || !own) {
            throw Failure::notFound();
        }
        // Tested after the lookups, so an unknown id reports notFound. Letting this through would
        // void a numbered document only to copy it into the same business.
        if (target->id == own->id) {
            throw Failure::sameBusiness();
        }
        // The entry left behind changes its period's ledger, which a closed
        // period does not allow.
        if (document->periodId) {
            const auto period = Record::fetchOne<PeriodRecord>(connection, {*document->periodId});
            // A frozen document is refused with the same failure even when its period is not
            // marked closed.
            if (period && (period->status == PeriodRecord::Status::closed || document->frozen)) {
                throw Failure::closed(PeriodCalendar::label(*period, own->fiscalYearStartMonth),
                                      own->name);
            }
        }
        // Category and vendor ids belong to one business, so what crosses over is the name. Both
        // are read here, before the document's ids are replaced below.
        std::optional<std::string> categoryName;
        if (document->categoryId) {
            if (const auto category =
                    Record::fetchOne<CategoryRecord>(connection, {*document->categoryId})) {
                categoryName = category->name;
            }
        }
        const auto vendor = document->vendorId
                                ? Record::fetchOne<VendorRecord>(connection, {*document->vendorId})
                                : std::nullopt;

        // A number never leaves its business: a numbered document (approved,
        // or sent back to review after approval) stays as a void and the
        // target business gets a copy.
        const bool copy =
            document->status == DocumentRecord::Status::approved || document->ledgerNo;
        // Without a copy this keeps the document's id, and the update below rewrites the same row
        // under the new business.
        DocumentRecord moved = *document;
        if (copy) {
            document->status = DocumentRecord::Status::rejected;
            document->updatedAt = now;
            // Only these two columns are written; the number and period stay on the row, which is
            // what makes it a void in the old ledger.
            Record::update(connection, *document, {"status", "updated_at"});
            moved.id = UUIDv7::make(now);
            moved.ledgerNo.reset();
            moved.createdAt = now;
        }
        moved.entityId = target->id;
        moved.status = DocumentRecord::Status::needsReview;
        // Period, freeze and approval belong to the old business's books; the document needs a new
        // approval in the target.
        moved.periodId.reset();
        moved.frozen = false;
        moved.approvedAt.reset();
        moved.approvedBy.reset();
        moved.categoryId = mappedCategory(categoryName, target->id, connection);
        moved.vendorId = mappedVendor(vendor, target->id, connection, now);
        moved.baseCurrency = target->baseCurrency;
        // The base amounts were converted into the old business's currency. With a move from a EUR
        // business to a USD one, a kept total of 100 EUR would read as 100 USD, so rate and
        // amounts are cleared until approval converts them again.
        moved.rateToBase.reset();
        moved.rateSource.reset();
        moved.rateDate.reset();
        moved.netBaseMinor.reset();
        moved.vatBaseMinor.reset();
        moved.totalBaseMinor.reset();
        moved.updatedAt = now;
        if (copy) {
            Record::insert(connection, moved);
            // The new row must exist under its new id before the history rows are copied to it.
            DocumentHistory::copyCurrentRows(connection, moved.id, document->id);
        } else {
            Record::update(connection, moved);
        }

        // For a numbered document this reads, for example, "Moved to Bakery; 2026-10-007 is void
        // here".
        std::string left = "Moved to " + target->name;
        if (document->ledgerNo) {
            left += "; " + *document->ledgerNo + " is void here";
        }
        // Each business gets its own event. After a move in place both name the same document id
        // and differ only in the business.
        DocumentHistory::appendEvent(connection, own->id, document->id, now,
                                     EventRecord::Kind::movedEntity, left);
        DocumentHistory::appendEvent(connection, target->id, moved.id, now,
                                     EventRecord::Kind::movedEntity,
                                     "Moved here from " + own->name);
        // A move in place keeps the id, so only a copy needs a text file of its own.
        if (copy) {
            DocumentHistory::copyTextFile(store_, moved.id, document->id);
        }
        return moved.id;
    });
}

std::vector<Entities::AlsoIn> Entities::alsoIn(std::string_view documentId) {
    return store_.writer().read([&](Connection& connection) {
        std::vector<AlsoIn> found;
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document) {
            return found;
        }
        std::optional<std::string> vendorKey;
        if (document->vendorId) {
            if (const auto vendor =
                    Record::fetchOne<VendorRecord>(connection, {*document->vendorId})) {
                vendorKey = vendor->normalizedName;
            }
        }
        // The name on the document stands in when no vendor row was found. Candidates get the same
        // fallback below, so a linked vendor can match a plain counterparty name.
        if (!vendorKey && document->counterpartyName) {
            vendorKey = VendorRecord::normalize(*document->counterpartyName);
        }
        vendorKey = nonEmpty(vendorKey);
        const auto number = numberKey(document->docNumber);

        // Numbers are compared here rather than in SQL, whose trim and lower
        // know only ASCII spaces and letters.
        connection.forEachRow(
            "SELECT d.id, d.entity_id, d.ledger_no, d.status, d.original_sha256, d.doc_number, "
            "d.counterparty_name, v.normalized_name AS vendor, e.name AS business "
            "FROM document d JOIN entity e ON e.id = d.entity_id "
            "LEFT JOIN vendor v ON v.id = d.vendor_id "
            "WHERE d.entity_id != ? AND e.deleted_at IS NULL AND d.deleted_at IS NULL "
            "AND d.status != 'rejected' "
            "AND ((d.original_sha256 IS NOT NULL AND d.original_sha256 = ?) "
            "OR (? IS NOT NULL AND d.doc_number IS NOT NULL AND d.total_minor IS ? "
            "AND d.currency IS ?)) "
            "ORDER BY d.created_at",
            {document->entityId, document->originalSha256, number, document->totalMinor,
             document->currency},
            [&](const Row& row) {
                // Columns are read by their position in the SELECT. A candidate got here by its
                // file hash or by total and currency, which are compared with IS, so two documents
                // both lacking a total still agree on it. When the given document has no number,
                // the second way is switched off.
                const auto hash = row.get<std::optional<std::string>>(4);
                // The first test keeps two documents without a hash from counting as the same
                // file.
                bool sameFile = document->originalSha256 && hash == document->originalSha256;
                if (!sameFile) {
                    std::optional<std::string> key = row.get<std::optional<std::string>>(7);
                    if (!key) {
                        if (const auto name = row.get<std::optional<std::string>>(6)) {
                            key = VendorRecord::normalize(*name);
                        }
                    }
                    key = nonEmpty(key);
                    // Both vendor keys and the number must be present, since two absent numbers
                    // would compare equal. "INV-7 " and "inv-7" match here.
                    if (!key || !vendorKey || *key != *vendorKey || !number ||
                        numberKey(row.get<std::optional<std::string>>(5)) != number) {
                        return;
                    }
                }
                // A status text that isn't recognised is reported as needsReview, so the match is
                // still listed.
                found.push_back(AlsoIn{
                    .business = row.get<std::string>(8),
                    .entityID = row.get<std::string>(1),
                    .documentID = row.get<std::string>(0),
                    .ledgerNo = row.get<std::optional<std::string>>(2),
                    .status = fromRaw<DocumentRecord::Status>(row.get<std::string>(3))
                                  .value_or(DocumentRecord::Status::needsReview),
                    .sameFile = sameFile,
                });
            });
        return found;
    });
}

} // namespace rz
