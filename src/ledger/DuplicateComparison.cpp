/*
 * Builds the side-by-side view of two documents that may be duplicates, along with the wording and
 * checks the rest of the class shares. comparison starts from one document id, takes the partner's
 * id from the duplicate reason stored with that document, and hands both records to compare.
 * compare works out the ranks, the copy marks and the match strength before the best original, the
 * fixed survivor, the note and the suggested action, which are derived from them. The lookups for
 * one comparison all use the connection that its read passes down.
 */
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Duplicates.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Business.h"
#include "store/Store.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace rz {
namespace {

// These texts are what a reason's match member holds, and compare reads them back into a Strength.
// Changing one makes stored reasons with the old text count as weak.
constexpr auto dupStrengths = rawTextCases<Duplicates::Strength>({
    {Duplicates::Strength::strong, "strong"},
    {Duplicates::Strength::weak, "weak"},
    {Duplicates::Strength::differentTotal, "different_total"},
});

constexpr std::string_view dupDuplicateCode = "POSSIBLE_DUPLICATE";
constexpr std::string_view dupMissingValue = "—";

// Goes by the MIME type first and by the file's ending otherwise, so a document without a type but
// with the path Scan.PDF still counts as a PDF.
bool dupIsPDF(const DocumentRecord& document) {
    if (document.mime == "application/pdf") {
        return true;
    }
    if (!document.originalPath) {
        return false;
    }
    std::string path = *document.originalPath;
    // Lowercases a copy, so the record's own path keeps its case. The lambda takes unsigned char
    // because tolower is undefined for most negative values, which a plain char can hold for
    // non-ASCII bytes.
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path.ends_with(".pdf");
}

// The document's amount in its own currency as the comparison shows it.
std::string dupAmountText(const std::optional<std::int64_t>& minor,
                          const std::optional<Currency>& currency) {
    // Minor units can't be shown without their currency, so an amount lacking either one becomes
    // the dash. A stored zero is still formatted as an amount.
    if (!minor || !currency) {
        return std::string(dupMissingValue);
    }
    return Duplicates::format(Money{*minor, *currency});
}

std::string dupDayText(const std::optional<LocalDate>& day) {
    return day ? Duplicates::longDate(*day) : std::string(dupMissingValue);
}

// The vendor's name, else the counterparty; absent with neither.
std::optional<std::string>
dupPartyName(const DocumentRecord& document,
             const std::unordered_map<std::string, std::string>& vendors) {
    // A vendor id that isn't in the map falls through to the counterparty name too, just as a
    // failed vendor lookup does in label.
    if (document.vendorId) {
        if (const auto found = vendors.find(*document.vendorId); found != vendors.end()) {
            return found->second;
        }
    }
    return document.counterpartyName;
}

// The text of one member of a reason, when it is a text.
std::optional<std::string> dupReasonText(const nlohmann::json& reason, std::string_view key) {
    // find gives end both for a missing key and for a JSON value that isn't an object. A number or
    // a null under the key is treated as absent as well.
    const auto member = reason.find(std::string(key));
    if (member == reason.end() || !member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

// The one the default rule keeps of two documents: the one not marked as a
// copy, else the better original, else the one received first, else `first`.
const DocumentRecord& dupBetterOriginal(const DocumentRecord& first, const DocumentRecord& second,
                                        const std::map<std::string, std::int64_t>& ranks,
                                        const std::set<std::string>& copies) {
    // The copy mark outweighs the rank: an unmarked photo of rank 0 wins over a marked PDF of rank
    // 4. When both or neither are marked, the ranks decide.
    const bool firstCopy = copies.contains(first.id);
    const bool secondCopy = copies.contains(second.id);
    if (firstCopy != secondCopy) {
        return firstCopy ? second : first;
    }
    // at throws for an id the map doesn't hold, so compare enters both ranks before it calls this.
    const auto firstRank = ranks.at(first.id);
    const auto secondRank = ranks.at(second.id);
    if (firstRank != secondRank) {
        return firstRank > secondRank ? first : second;
    }
    // Only a strictly earlier arrival lets second win. The result refers to one of the two
    // arguments and is valid only as long as that argument is.
    return second.receivedAt < first.receivedAt ? second : first;
}

bool dupCameByMail(DocumentRecord::OriginKind kind) {
    return kind == DocumentRecord::OriginKind::attachment ||
           kind == DocumentRecord::OriginKind::emailBody;
}

} // namespace

RZ_RAW_TEXT_CASES(Duplicates::Strength, dupStrengths);

Duplicates::Duplicates(Store& store) : store_(store) {}

// The document asked for must carry the duplicate reason itself. An id whose own reasons name no
// partner fails with notAPair, even if another document's reason points to it.
Duplicates::Comparison Duplicates::comparison(std::string_view documentId) {
    return store_.writer().read([&](Connection& connection) {
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document) {
            throw Failure::notFound();
        }
        const auto reason = duplicateReason(*document);
        const auto otherId = reason ? dupReasonText(*reason, "document_id") : std::nullopt;
        // A reason naming the document itself is no pair either.
        if (!otherId || *otherId == document->id) {
            throw Failure::notAPair();
        }
        // The reason holds the partner's id as plain JSON text, so the id can name a document that
        // isn't found; that ends as notAPair, while notFound is kept for the id the caller gave.
        const auto other = Record::fetchOne<DocumentRecord>(connection, {*otherId});
        if (!other) {
            throw Failure::notAPair();
        }
        return compare(*document, *other, *reason, connection);
    });
}

Duplicates::Comparison Duplicates::compare(const DocumentRecord& thisDocument,
                                           const DocumentRecord& thatDocument,
                                           const nlohmann::json& reason, Connection& connection) {
    std::unordered_map<std::string, std::string> vendors;
    for (const auto& vendor : Record::fetchAll<VendorRecord>(connection)) {
        vendors.emplace(vendor.id, vendor.name);
    }
    const auto vendorText = [&](const DocumentRecord& document) {
        return dupPartyName(document, vendors).value_or(L("Unknown vendor"));
    };

    Comparison comparison{.thisDocument = thisDocument, .thatDocument = thatDocument};
    comparison.thisVendor = vendorText(thisDocument);
    comparison.thatVendor = vendorText(thatDocument);

    // Runs one text function on both documents, so the two cells of a row are built alike. Rows
    // keep the order of the calls below.
    const auto row = [&](std::string field, std::string label,
                         const std::function<std::string(const DocumentRecord&)>& text) {
        comparison.rows.push_back(
            {std::move(field), std::move(label), text(thisDocument), text(thatDocument)});
    };
    row("vendor", L("Vendor"), vendorText);
    row("kind", L("Kind"), [](const DocumentRecord& d) { return kindName(d.kind); });
    row("doc_number", L("Number"),
        [](const DocumentRecord& d) { return d.docNumber.value_or(std::string(dupMissingValue)); });
    row("doc_date", L("Date"), [](const DocumentRecord& d) { return dupDayText(d.docDate); });
    row("due_date", L("Due", {}, "The due date"),
        [](const DocumentRecord& d) { return dupDayText(d.dueDate); });
    row("net", L("Net", {}, "The net amount"),
        [](const DocumentRecord& d) { return dupAmountText(d.netMinor, d.currency); });
    row("vat", L("VAT"),
        [](const DocumentRecord& d) { return dupAmountText(d.vatMinor, d.currency); });
    row("total", L("Total"),
        [](const DocumentRecord& d) { return dupAmountText(d.totalMinor, d.currency); });
    // This text needs the connection because fileDescription goes through rank, which may query
    // the text layer.
    row("file", L("File", {}, "What the original file is: PDF from the vendor, photo…"),
        [&](const DocumentRecord& d) { return fileDescription(d, connection); });
    row("pages", L("Pages"), [](const DocumentRecord& d) {
        return d.pageCount ? L("%lld pages", {static_cast<long long>(*d.pageCount)},
                               "A document's page count")
                           : std::string(dupMissingValue);
    });
    row("status", L("Status"), [](const DocumentRecord& d) { return statusText(d); });

    // Both ranks and the copy marks must be in place before the best original is chosen. With
    // ranks 4 and 2 and no marks, the document ranked 4 is chosen.
    comparison.ranks[thisDocument.id] = rank(thisDocument, connection);
    comparison.ranks[thatDocument.id] = rank(thatDocument, connection);
    const auto copies = markedCopies({thisDocument.id, thatDocument.id}, connection);

    comparison.bestOriginal =
        dupBetterOriginal(thisDocument, thatDocument, comparison.ranks, copies).id;
    // An approved document has to survive a merge, so a single approval fixes the survivor even
    // when the other file is the better original. Two approvals fix the better original, and with
    // none fixedSurvivor stays unset.
    const bool thisApproved = thisDocument.status == DocumentRecord::Status::approved;
    const bool thatApproved = thatDocument.status == DocumentRecord::Status::approved;
    if (thisApproved && thatApproved) {
        comparison.fixedSurvivor = comparison.bestOriginal;
    } else if (thisApproved || thatApproved) {
        comparison.fixedSurvivor = thisApproved ? thisDocument.id : thatDocument.id;
    }

    // A match that is missing, isn't a text or names no Strength counts as weak. The note and the
    // suggested action below both depend on this value.
    const auto match = dupReasonText(reason, "match");
    comparison.strength =
        (match ? fromRaw<Strength>(*match) : std::nullopt).value_or(Strength::weak);

    // Applies when exactly one of the two is marked. Two marked copies are alike in this respect
    // and go on to the next test.
    if (copies.contains(thisDocument.id) != copies.contains(thatDocument.id)) {
        comparison.note = L("Its text or file name says it's a copy");
    } else if (thisDocument.originKind == thatDocument.originKind &&
               dupCameByMail(thisDocument.originKind) &&
               comparison.strength != Strength::differentTotal) {
        // The later day is the day of re-sending, whichever side it is on: for mails of 3 Nov and
        // 12 Nov the note says 12 Nov. A missing origin instant is replaced by the time of
        // receipt.
        const Instant thisDay = thisDocument.originAt.value_or(thisDocument.receivedAt);
        const Instant thatDay = thatDocument.originAt.value_or(thatDocument.receivedAt);
        comparison.note = L("Re-sent on %@", {shortDate(std::max(thisDay, thatDay))},
                            "The vendor sent the same document again; a day such as 12 Nov");
    }

    comparison.thisOrigins = origins(thisDocument.id, connection);
    comparison.thatOrigins = origins(thatDocument.id, connection);
    comparison.suggested =
        comparison.strength == Strength::differentTotal ? Action::different : Action::merge;
    comparison.reasonText = reasonSentence(reason);
    return comparison;
}

// Returns the first reason with the duplicate code and ignores later ones. The list belongs to the
// loop and is dropped afterwards, so the element can be moved out.
std::optional<nlohmann::json> Duplicates::duplicateReason(const DocumentRecord& document) {
    for (auto& reason : DocumentHistory::reasons(document.reviewReasonsJson)) {
        if (DocumentHistory::memberIs(reason, "code", dupDuplicateCode)) {
            return std::move(reason);
        }
    }
    return std::nullopt;
}

// Scores the document's file as an original, higher being better: 4 for a PDF with a text layer, 3
// for an email body, 2 for a PDF without a text layer, 1 for such a PDF with low OCR confidence, 0
// for the rest. fileDescription switches on these numbers, so the two must change together.
std::int64_t Duplicates::rank(const DocumentRecord& document, Connection& connection) {
    // Tested before the file type, so an email body scores 3 even when its file is a PDF with a
    // text layer.
    if (document.originKind == DocumentRecord::OriginKind::emailBody) {
        return 3;
    }
    if (!dupIsPDF(document)) {
        return 0;
    }
    const auto layer =
        connection.fetchOne("SELECT has_text_layer FROM document WHERE id = ?", {document.id});
    // A missing row, a null and a text value all count as no text layer; a nonzero integer or real
    // counts as one. The storage kind is tested first to pick the matching accessor.
    const bool hasTextLayer =
        layer && !(*layer)[0].isNull() &&
        ((*layer)[0].storage() == DatabaseValue::Storage::integer
             ? (*layer)[0].integer() != 0
             : (*layer)[0].storage() == DatabaseValue::Storage::real && (*layer)[0].real() != 0);
    if (hasTextLayer) {
        return 4;
    }
    // Searches the raw JSON text without parsing it, so the code counts wherever it stands in the
    // string.
    return document.reviewReasonsJson.find("OCR_LOW_CONFIDENCE") != std::string::npos ? 1 : 2;
}

// Ranks 1 and 2 differ only in OCR confidence and share one description. Rank 0 means neither a
// PDF nor an email body, so the MIME type decides there, and a missing type ends as the last text.
std::string Duplicates::fileDescription(const DocumentRecord& document, Connection& connection) {
    switch (rank(document, connection)) {
    case 1:
    case 2:
        return L("Scanned PDF");
    case 3:
        return L("Email, saved as PDF");
    case 4:
        return L("PDF from the vendor");
    default:
        break;
    }
    const std::string mime = document.mime.value_or("");
    if (mime.starts_with("image/")) {
        return L("Photo");
    }
    // The intake takes XML in only as structured e-invoices.
    if (mime == "application/xml" || mime == "text/xml" || mime.ends_with("+xml")) {
        return L("XML e-invoice", {}, "What the original file is: a structured invoice file");
    }
    return L("Other file");
}

std::string Duplicates::statusText(const DocumentRecord& document) {
    switch (document.status) {
    case DocumentRecord::Status::needsReview:
        return L("Needs review");
    case DocumentRecord::Status::approved:
        return L("In the ledger as %@", {document.ledgerNo.value_or("")},
                 "A document's status; a ledger number such as 2026-10-017");
    case DocumentRecord::Status::rejected:
        // The ledger number tells a voided document from one that was simply rejected;
        // rejectedMatch sets isVoid by the same test.
        if (document.ledgerNo) {
            return L("Void (%@)", {*document.ledgerNo},
                     "A document's status: voided; its ledger number");
        }
        return L("Rejected");
    case DocumentRecord::Status::archived:
        return L("Archived");
    }
    return {};
}

std::string Duplicates::kindName(DocumentRecord::Kind kind) {
    switch (kind) {
    case DocumentRecord::Kind::invoice:
        return L("Invoice");
    case DocumentRecord::Kind::receipt:
        return L("Receipt");
    case DocumentRecord::Kind::statement:
        return L("Statement");
    case DocumentRecord::Kind::payout:
        return L("Payout");
    case DocumentRecord::Kind::contract:
        return L("Contract");
    case DocumentRecord::Kind::creditNote:
        return L("Credit note");
    case DocumentRecord::Kind::other:
        return L("Other", {}, "A document kind");
    case DocumentRecord::Kind::unknown:
        return L("Unknown", {}, "A document kind");
    }
    return {};
}

std::string Duplicates::treatmentName(VATTreatment treatment) {
    switch (treatment) {
    case VATTreatment::standard:
        return L("standard", {}, "VAT treatment");
    case VATTreatment::reverseCharge:
        return L("reverse charge", {}, "VAT treatment");
    case VATTreatment::exempt:
        return L("exempt", {}, "VAT treatment");
    case VATTreatment::notRecoverable:
        return L("not recoverable", {}, "VAT treatment");
    // Leaves the switch to share the final return with values not listed, so the name is never
    // left empty.
    case VATTreatment::unknown:
        break;
    }
    return L("unknown", {}, "VAT treatment");
}

// Names a document inside a sentence. The ledger number goes first if there is one, as in
// “2026-10-017 · Acme”; otherwise a document number follows the name, as in “Acme 4711”, and an
// empty number is left out so that no trailing space appears.
std::string Duplicates::label(const DocumentRecord& document, Connection& connection) {
    std::optional<std::string> name;
    if (document.vendorId) {
        if (const auto vendor = Record::fetchOne<VendorRecord>(connection, {*document.vendorId})) {
            name = vendor->name;
        }
    }
    if (!name) {
        name = document.counterpartyName;
    }
    const std::string shown = name.value_or("the other document");
    if (document.ledgerNo) {
        return *document.ledgerNo + " · " + shown;
    }
    if (document.docNumber && !document.docNumber->empty()) {
        return shown + " " + *document.docNumber;
    }
    return shown;
}

// The stored text serves as it is when the interface language is English. For other languages the
// sentence is built again from the reason's args, with the stored text as the fallback.
std::string Duplicates::reasonSentence(const nlohmann::json& reason) {
    const std::string text = dupReasonText(reason, "text").value_or("");
    if (Business::setupLanguage(Interface::locale()) == "en") {
        return text;
    }
    std::map<std::string, std::string> args;
    if (const auto member = reason.find("args"); member != reason.end() && member->is_object()) {
        for (const auto& [key, value] : member->items()) {
            // One argument that isn't a text discards those already read too, so a sentence is
            // never filled from half a set.
            if (!value.is_string()) {
                args.clear();
                break;
            }
            args.emplace(key, value.get<std::string>());
        }
    }
    if (args.empty()) {
        return text;
    }
    // Tested before label, so a reason holding both gets the sentence about the different total.
    if (const auto number = args.find("same_number"); number != args.end()) {
        return L("Same number as %@ but a different total — a corrected invoice?",
                 {number->second});
    }
    if (const auto shown = args.find("label"); shown != args.end()) {
        if (const auto from = args.find("from"); from != args.end()) {
            return L("Looks like %@ already in your library (from %@).",
                     {shown->second, from->second});
        }
        return L("Looks like %@ already in your library.", {shown->second});
    }
    return text;
}

std::string Duplicates::format(const Money& money) {
    return Interface::amount(money);
}

// Returns those of the given ids whose fingerprint is marked as a copy. An id without a
// fingerprint is simply absent from the set, the same as an unmarked one.
std::set<std::string> Duplicates::markedCopies(const std::vector<std::string>& documentIds,
                                               Connection& connection) {
    std::set<std::string> marked;
    if (documentIds.empty()) {
        return marked;
    }
    std::string sql =
        "SELECT document_id FROM document_fingerprint WHERE marked_copy = 1 AND document_id IN (";
    Arguments arguments;
    for (const auto& id : documentIds) {
        // The list of arguments is still empty at the first id, so three ids give ?,?,? in the
        // query. Adding the argument before the placeholder would put a comma in front of the
        // first one.
        sql += arguments.empty() ? "?" : ",?";
        arguments.emplace_back(id);
    }
    sql += ")";
    connection.forEachRow(sql, arguments,
                          [&](const Row& row) { marked.insert(row.get<std::string>(0)); });
    return marked;
}

} // namespace rz
