/*
 * Finds what is worth telling about a single document: that it is marked as a copy, that it
 * repeats an earlier statement, or that it was rejected before. Statements are compared through
 * the shingle sketches in their fingerprints, which similarityPercent turns into a share of common
 * text. Both lookups work on what is already stored and return nothing, rather than throw, when
 * the document isn't found.
 */
#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>

namespace rz {
namespace {

// The share of text two sketches must have in common for a statement to
// repeat another.
constexpr std::int64_t dupRepeatedStatementPercent = 95;
// The number of smallest values that similarityPercent looks at in the union of two sketches.
constexpr std::size_t dupSketchSize = 128;

} // namespace

std::vector<std::uint32_t> Duplicates::sketch(const DocumentFingerprintRecord& fingerprint) {
    return shinglesFromText(fingerprint.shingles);
}

// Estimates how much two texts overlap from the smallest values of their combined sketches. For 1,
// 2, 3, 4 against 2, 3, 4, 5 the union has five values, three of them shared, which gives 60. An
// empty sketch gives 0, even against another empty one.
std::int64_t Duplicates::similarityPercent(std::span<const std::uint32_t> first,
                                           std::span<const std::uint32_t> second) {
    if (first.empty() || second.empty()) {
        return 0;
    }
    std::vector<std::uint32_t> firstValues(first.begin(), first.end());
    std::vector<std::uint32_t> secondValues(second.begin(), second.end());
    // Sorting has to come first: unique drops only neighbouring repeats, and set_union and
    // binary_search need sorted ranges.
    std::sort(firstValues.begin(), firstValues.end());
    std::sort(secondValues.begin(), secondValues.end());
    firstValues.erase(std::unique(firstValues.begin(), firstValues.end()), firstValues.end());
    secondValues.erase(std::unique(secondValues.begin(), secondValues.end()), secondValues.end());

    std::vector<std::uint32_t> bottom;
    std::set_union(firstValues.begin(), firstValues.end(), secondValues.begin(), secondValues.end(),
                   std::back_inserter(bottom));
    // The union is sorted, so this keeps its smallest values; min stops resize from padding a
    // shorter union with zeros.
    bottom.resize(std::min(bottom.size(), dupSketchSize));
    std::int64_t shared = 0;
    for (const auto value : bottom) {
        if (std::binary_search(firstValues.begin(), firstValues.end(), value) &&
            std::binary_search(secondValues.begin(), secondValues.end(), value)) {
            ++shared;
        }
    }
    // Neither input is empty here, so bottom holds at least one value and the division is defined.
    // The result is rounded down: 122 of 128 gives 95 and passes the statement threshold, 121
    // gives 94 and doesn't.
    return shared * 100 / static_cast<std::int64_t>(bottom.size());
}

std::vector<std::string> Duplicates::notes(std::string_view documentId) {
    return store_.writer().read([&](Connection& connection) {
        std::vector<std::string> notes;
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document) {
            return notes;
        }
        const auto fingerprint =
            Record::fetchOne<DocumentFingerprintRecord>(connection, {document->id});
        if (!fingerprint) {
            return notes;
        }
        // With a duplicate reason there is a partner to compare with, and compare writes its own
        // note about the copy, so this one is for a marked copy without such a reason.
        if (fingerprint->markedCopy && !duplicateReason(*document)) {
            notes.push_back(L("Its text or file name says it's a copy. The original isn't in your "
                              "library, so this one counts as the document."));
        }
        // The search for a repeat relies on the vendor to narrow the candidates, so it is skipped
        // for a statement without one.
        if (document->kind != DocumentRecord::Kind::statement || !document->vendorId) {
            return notes;
        }
        const auto mine = sketch(*fingerprint);
        // Instants are stored in one text form, so their text order is their
        // time order.
        const auto candidates = Record::fetchAllFromSql<DocumentRecord>(
            connection,
            "SELECT * FROM document WHERE vendor_id = ? AND kind = 'statement' AND id != ? "
            "AND status != 'rejected' AND received_at <= ?",
            {*document->vendorId, document->id,
             ColumnCodec<Instant>::encode(document->receivedAt)});
        for (const auto& candidate : candidates) {
            // Cheap tests on the records come before the fingerprint is fetched and compared. Two
            // missing page counts are equal, so they don't rule a candidate out.
            if (candidate.serviceFrom != document->serviceFrom ||
                candidate.serviceTo != document->serviceTo ||
                candidate.pageCount != document->pageCount) {
                continue;
            }
            const auto theirs =
                Record::fetchOne<DocumentFingerprintRecord>(connection, {candidate.id});
            if (!theirs || similarityPercent(mine, sketch(*theirs)) < dupRepeatedStatementPercent) {
                continue;
            }
            notes.push_back(L("Looks like the same statement as %@, already in your library: "
                              "same period, %lld pages, the same text.",
                              {label(candidate, connection),
                               static_cast<long long>(document->pageCount.value_or(1))}));
            // One match is enough, so the document gets at most one note about a repeated
            // statement.
            break;
        }
        return notes;
    });
}

std::optional<Duplicates::RejectedMatch> Duplicates::rejectedMatch(std::string_view documentId) {
    return store_.writer().read([&](Connection& connection) -> std::optional<RejectedMatch> {
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document || document->status != DocumentRecord::Status::rejected) {
            return std::nullopt;
        }
        RejectedMatch match{.documentID = document->id, .rejectedAt = document->updatedAt};
        const auto at = connection.fetchValue<std::string>(
            "SELECT at FROM event WHERE document_id = ? AND kind IN ('rejected', 'voided') "
            "ORDER BY at DESC LIMIT 1",
            {document->id});
        if (at) {
            if (const auto instant = DatabaseTimestamp::fromRecordText(*at)) {
                match.rejectedAt = *instant;
            }
        }
        // The document can be on either side of a decision, hence both columns. The survivor must
        // be another document, which leaves out merges that this one survived.
        match.mergedInto = connection.fetchValue<std::string>(
            "SELECT survivor_id FROM duplicate_decision WHERE decision = 'merged' "
            "AND (document_a = ? OR document_b = ?) AND survivor_id != ? "
            "ORDER BY decided_at DESC",
            {document->id, document->id, document->id});
        if (match.mergedInto) {
            // The id stays in mergedInto even when its document isn't found; just the label is
            // left unset.
            if (const auto survivor =
                    Record::fetchOne<DocumentRecord>(connection, {*match.mergedInto})) {
                match.mergedLabel = label(*survivor, connection);
            }
        }
        match.isVoid = document->ledgerNo.has_value();
        return match;
    });
}

std::string Duplicates::RejectedMatch::label() const {
    return L("Skipped: same file you rejected on %@", {shortDate(rejectedAt)},
             "A day such as 2 Oct");
}

} // namespace rz
