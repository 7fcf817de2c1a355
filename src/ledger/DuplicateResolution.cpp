/*
 * Settles pairs of documents held to be possible duplicates, either by recording them as distinct
 * or by merging one into the other, and can take a merge back. A settled pair is one row of
 * duplicate_decision, keyed by its two ids in a fixed order; both ways of settling refuse a pair
 * that already has a row, and the undo deletes it. A merge stores in that row both documents as
 * they were before and after it, so the undo can first check that neither has changed since and
 * then write the earlier state back. The bulk merge feeds the same merge one pair at a time.
 */
#include "core/Localized.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "ledger/Ledger.h"
#include "records/Record.h"
#include "store/Store.h"

#include <chrono>
#include <cmath>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace rz {
namespace {

// The code of the review reasons that clearReason may remove; reasons with another code stay in
// the list.
constexpr std::string_view dupPossibleDuplicate = "POSSIBLE_DUPLICATE";
// Calendar days from a markDifferent call to the date it puts in the vendor's
// weak_duplicates_off_until; keepBoth sets no date.
constexpr std::int64_t dupWeakMatchHoldDays = 90;

// The two ids of a pair as stored: the lower one first.
std::pair<std::string, std::string> dupPairOrder(std::string_view first, std::string_view second) {
    // Ids compare byte by byte, so ("b", "a") and ("a", "b") both give ("a", "b"). Inserts and
    // lookups of a decision must share this order, or a pair settled one way round would not be
    // found the other way.
    if (second < first) {
        return {std::string(second), std::string(first)};
    }
    return {std::string(first), std::string(second)};
}

// The UTC day `days` calendar days after `now` on this computer's clock (a
// day across a change of summer time keeps its local time of day).
LocalDate dupUtcDayAfterLocalDays(Instant now, std::int64_t days) {
    // ICU calls do nothing once the status holds a failure, so the single check after the last
    // call covers them all.
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(now).time_since_epoch().count();
    calendar.setTime(static_cast<UDate>(milliseconds), status);
    calendar.add(UCAL_DATE, static_cast<int32_t>(days), status);
    const UDate later = calendar.getTime(status);
    if (U_FAILURE(status)) {
        // Without a calendar, whole days of 24 hours.
        return LocalDate::fromDayNumber(
            std::chrono::floor<std::chrono::days>(now).time_since_epoch().count() + days);
    }
    // The UTC day can differ from the local one: at UTC+2, 00:30 on 1 June is 22:30 UTC on 31 May.
    // Rounding down also holds before 1970, where -1 ms gives day -1 and plain truncation would
    // give day 0.
    const auto dayNumber = static_cast<std::int64_t>(std::floor(later / 86'400'000.0));
    return LocalDate::fromDayNumber(
        std::clamp(dayNumber, LocalDate::firstDayNumber, LocalDate::lastDayNumber));
}

// Whether the document is still as a merge left it; the frozen flag follows
// the period's closing and reopening, not the document.
bool dupAsMergeLeft(DocumentRecord current, const DocumentRecord& left) {
    // The parameter is a copy, so overwriting its flag leaves the caller's record alone.
    current.frozen = left.frozen;
    return current == left;
}

// The document as it was before a merge, under its current frozen flag.
DocumentRecord dupRestoredFrom(DocumentRecord before, const DocumentRecord& current) {
    // Without this, an undo would put back the flag of the snapshot even if the period had been
    // closed or reopened in the meantime.
    before.frozen = current.frozen;
    return before;
}

// Field rows are never removed: a new one is a value recorded since.
std::int64_t dupFieldRows(const std::string& documentId, Connection& connection) {
    return connection
        .fetchValue<std::int64_t>("SELECT count(*) FROM field WHERE document_id = ?", {documentId})
        .value_or(0);
}

// The decision row an undo works on. The rowid and decidedAt place it among the other merges;
// decidedAt stays as the stored text, so that SQL compares it in the column's own form.
struct DupMergeRow {
    std::int64_t rowid;
    std::string documentA;
    std::string documentB;
    std::string undoJson;
    std::string decidedAt;
};

} // namespace

void Duplicates::keepBoth(std::string_view firstId, std::string_view secondId, Instant now) {
    distinct(firstId, secondId, false, now);
}

void Duplicates::markDifferent(std::string_view firstId, std::string_view secondId, Instant now) {
    distinct(firstId, secondId, true, now);
}

// Shared by keepBoth and markDifferent, which differ in the flag alone. The documents and the
// absence of a decision are checked before the first write. Neither document's status changes;
// each just loses the reason that names the other. A repeated call, or one after a merge of the
// pair, throws alreadyResolved.
void Duplicates::distinct(std::string_view firstId, std::string_view secondId, bool different,
                          Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto first = Record::fetchOne<DocumentRecord>(connection, {std::string(firstId)});
        auto second = Record::fetchOne<DocumentRecord>(connection, {std::string(secondId)});
        if (!first || !second) {
            throw Failure::notFound();
        }
        if (decision(first->id, second->id, connection)) {
            throw Failure::alreadyResolved();
        }
        // Either document may carry a reason naming the other, so both are cleared. They are saved
        // at once because nothing further down writes these records.
        clearReason(*first, second->id, now, connection, true);
        clearReason(*second, first->id, now, connection, true);
        const auto [a, b] = dupPairOrder(first->id, second->id);
        connection.execute("INSERT INTO duplicate_decision (document_a, document_b, decision, "
                           "decided_at) VALUES (?, ?, 'distinct', ?)",
                           {a, b, ColumnCodec<Instant>::encode(now)});
        DocumentHistory::appendEvent(connection, first->entityId, first->id, now,
                                     EventRecord::Kind::edited,
                                     "Kept as separate from " + label(*second, connection));
        DocumentHistory::appendEvent(connection, second->entityId, second->id, now,
                                     EventRecord::Kind::edited,
                                     "Kept as separate from " + label(*first, connection));
        if (!different) {
            return;
        }
        // At most one vendor is put on hold. If both documents have one, the first document's is
        // taken, so the order of the arguments matters here though it does not for the decision
        // row.
        const auto vendorId = first->vendorId ? first->vendorId : second->vendorId;
        if (!vendorId) {
            return;
        }
        connection.execute("UPDATE vendor SET weak_duplicates_off_until = ? WHERE id = ?",
                           {dupUtcDayAfterLocalDays(now, dupWeakMatchHoldDays).iso(), *vendorId});
    });
}

// Gives the merge a write of its own; a caller already inside a write passes its connection to the
// other overload.
Duplicates::MergeResult Duplicates::merge(std::string_view firstId, std::string_view secondId,
                                          const std::optional<std::string>& survivorId,
                                          const std::vector<std::string>& useValues, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        return merge(connection, firstId, secondId, survivorId, useValues, now);
    });
}

// Every refusal comes before the first write. After that the order matters: the undo snapshot
// precedes the changes, the resulting rows are read back once both documents are updated, and the
// decision is inserted when the undo state is complete. The survivor keeps its status, while the
// other document becomes rejected but stays in the table.
Duplicates::MergeResult Duplicates::merge(Connection& connection, std::string_view firstId,
                                          std::string_view secondId,
                                          const std::optional<std::string>& survivorId,
                                          const std::vector<std::string>& useValues, Instant now) {
    const auto first = Record::fetchOne<DocumentRecord>(connection, {std::string(firstId)});
    const auto second = Record::fetchOne<DocumentRecord>(connection, {std::string(secondId)});
    if (!first || !second) {
        throw Failure::notFound();
    }
    // The status test catches a document already retired by a merge with a third one, for which
    // this pair has no decision row.
    if (decision(first->id, second->id, connection) ||
        first->status == DocumentRecord::Status::rejected ||
        second->status == DocumentRecord::Status::rejected) {
        throw Failure::alreadyResolved();
    }
    // Each business keeps its own books: a merge would move one business's
    // file and entry into the other's.
    if (first->entityId != second->entityId) {
        throw Failure::differentBusinesses();
    }

    const std::map<std::string, std::int64_t> ranks{{first->id, rank(*first, connection)},
                                                    {second->id, rank(*second, connection)}};
    const auto copies = markedCopies({first->id, second->id}, connection);
    const bool firstCopy = copies.contains(first->id);
    const bool secondCopy = copies.contains(second->id);
    // The rule's choice: a document not marked as a copy beats a marked one, then the higher rank
    // wins, then the earlier receivedAt, and on a full tie the first argument. With no copies and
    // ranks 2 and 3, the second survives whatever the arrival times.
    bool firstByRule;
    if (firstCopy != secondCopy) {
        firstByRule = !firstCopy;
    } else if (ranks.at(first->id) != ranks.at(second->id)) {
        firstByRule = ranks.at(first->id) > ranks.at(second->id);
    } else {
        firstByRule = !(second->receivedAt < first->receivedAt);
    }
    const bool firstApproved = first->status == DocumentRecord::Status::approved;
    const bool secondApproved = second->status == DocumentRecord::Status::approved;
    // Approval outranks both the rule and the caller's wish. If one document is approved it
    // survives, and if both are the rule decides. survivorId counts only when neither is approved,
    // and an id belonging to neither document falls back to the rule.
    bool firstSurvives;
    if (firstApproved != secondApproved) {
        firstSurvives = firstApproved;
    } else if (firstApproved) {
        firstSurvives = firstByRule;
    } else if (survivorId == first->id || survivorId == second->id) {
        firstSurvives = survivorId == first->id;
    } else {
        firstSurvives = firstByRule;
    }
    DocumentRecord survivor = firstSurvives ? *first : *second;
    DocumentRecord merged = firstSurvives ? *second : *first;
    // A wish that approval overrides is refused and not silently dropped. With both approved, this
    // also refuses a request for the one the rule turned down.
    if ((firstApproved || secondApproved) && survivorId && *survivorId != survivor.id) {
        throw Failure::approvedMustSurvive(survivor.ledgerNo.value_or(L("This document")));
    }
    const bool mergedWasApproved = merged.status == DocumentRecord::Status::approved;
    // Retiring an approved document voids its ledger number, so its period must be open, and that
    // is asked before anything is written.
    if (mergedWasApproved) {
        Ledger::requireOpen(merged, connection);
    }

    // Taken before values, reasons and statuses change; any later, an undo would restore a
    // half-merged state.
    UndoState undo{.merged = merged, .survivor = survivor};

    // Values move only into a survivor that still awaits review and is not frozen; otherwise it
    // keeps its own, whatever useValues names.
    if (survivor.status == DocumentRecord::Status::needsReview && !survivor.frozen) {
        for (const auto& name : useValues) {
            copy(name, merged, survivor);
        }
    }
    // Changed in memory only, as the update below writes the record once with everything else.
    clearReason(survivor, merged.id, now, connection, false);
    survivor.updatedAt = now;
    Record::update(connection, survivor);

    // Origins a merged document took over from an earlier merge keep naming
    // the document they came from, so undoing the merges one by one gives
    // each its own back.
    connection.execute("UPDATE document_origin SET document_id = ?, "
                       "merged_from = coalesce(merged_from, ?) WHERE document_id = ?",
                       {survivor.id, merged.id, merged.id});
    const std::string survivorLabel = label(survivor, connection);

    clearReason(merged, survivor.id, now, connection, false);
    merged.status = DocumentRecord::Status::rejected;
    merged.updatedAt = now;
    Record::update(connection, merged);

    // As stored, to the second: the undo compares them with the rows it finds.
    undo.mergedAfter = *Record::fetchOne<DocumentRecord>(connection, {merged.id});
    undo.survivorAfter = *Record::fetchOne<DocumentRecord>(connection, {survivor.id});
    // Counted after the merge's own writes, as the baseline for the undo: with 12 rows now, a 13th
    // found later refuses the undo even if the document row itself is unchanged.
    undo.mergedFieldRows = dupFieldRows(merged.id, connection);
    undo.survivorFieldRows = dupFieldRows(survivor.id, connection);

    const auto [a, b] = dupPairOrder(merged.id, survivor.id);
    // This row both blocks another decision on the pair and carries the undo. The undo text must
    // be made after the four fields above are set.
    connection.execute("INSERT INTO duplicate_decision (document_a, document_b, decision, "
                       "survivor_id, undo_json, decided_at) VALUES (?, ?, 'merged', ?, ?, ?)",
                       {a, b, survivor.id, undo.text(), ColumnCodec<Instant>::encode(now)});

    const std::string mergedLabel = label(merged, connection);
    std::string mergedSummary = "Merged into " + survivorLabel;
    // The event kind tells a voided ledger entry from a document that was not yet approved; the
    // stored status is rejected in both cases.
    if (mergedWasApproved) {
        mergedSummary += "; " + merged.ledgerNo.value_or("") + " is void";
    }
    DocumentHistory::appendEvent(
        connection, merged.entityId, merged.id, now,
        mergedWasApproved ? EventRecord::Kind::voided : EventRecord::Kind::rejected, mergedSummary);
    std::string survivorSummary =
        "Merged " + mergedLabel + " into this document; its file is kept as another origin";
    if (!useValues.empty()) {
        std::string names;
        for (const auto& name : useValues) {
            names += (names.empty() ? "" : ", ") + name;
        }
        survivorSummary += " (used its " + names + ")";
    }
    DocumentHistory::appendEvent(connection, survivor.entityId, survivor.id, now,
                                 EventRecord::Kind::edited, survivorSummary);
    return MergeResult{survivor.id, merged.id, L("Merged into %@", {survivorLabel})};
}

// Reverses one merge, provided both documents are still as it left them. With C merged into B and
// then B into A, undoing B's merge moves back the origins marked B or C. B's own mark is cleared,
// but C's stays, so that undoing the first merge can still find them.
void Duplicates::undoMerge(std::string_view documentId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        const std::string id(documentId);
        // The merge that retired the document; else the latest one it
        // survived, the only one that can be undone before the later ones.
        const auto row = connection.fetchOne(
            "SELECT rowid, document_a, document_b, undo_json, decided_at FROM duplicate_decision "
            "WHERE decision = 'merged' AND (document_a = ? OR document_b = ?) "
            "ORDER BY survivor_id = ? ASC, decided_at DESC, rowid DESC LIMIT 1",
            {id, id, id});
        // In the query, survivor_id = ? gives 0 for a merge that retired this document and 1 for
        // one it survived, so ascending order puts the former first. A merge stored without undo
        // text counts as nothing to undo.
        if (!row || (*row)[3].isNull()) {
            throw Failure::nothingToUndo();
        }
        const DupMergeRow chosen{row->get<std::int64_t>(0), row->get<std::string>(1),
                                 row->get<std::string>(2), row->get<std::string>(3),
                                 row->get<std::string>(4)};
        const auto undo = UndoState::read(chosen.undoJson);

        const auto survivor = Record::fetchOne<DocumentRecord>(connection, {undo.survivor.id});
        if (!survivor) {
            throw Failure::notFound();
        }
        // The merged document's row now says rejected, so its earlier approval is read from the
        // undo state. A closed period is reported as this service's own failure, with the ledger
        // error's first text or an empty one; other ledger errors pass on unchanged.
        try {
            Ledger::requireOpen(*survivor, connection);
            if (undo.merged.status == DocumentRecord::Status::approved) {
                Ledger::requireOpen(undo.merged, connection);
            }
        } catch (const LedgerError& error) {
            if (error.errorCase() != LedgerError::Case::periodClosed) {
                throw;
            }
            throw Failure::periodClosed(error.texts().empty() ? std::string()
                                                              : error.texts().front());
        }
        const auto merged = Record::fetchOne<DocumentRecord>(connection, {undo.merged.id});
        if (!merged) {
            throw Failure::notFound();
        }
        // Writing the documents back as they were would silently drop what
        // happened to them since: edits, an approval, a later merge.
        const auto laterMerges = connection.fetchValue<std::int64_t>(
            "SELECT count(*) FROM duplicate_decision WHERE decision = 'merged' "
            "AND (document_a = ? OR document_b = ?) "
            "AND (decided_at > ? OR (decided_at = ? AND rowid > ?))",
            {survivor->id, survivor->id, chosen.decidedAt, chosen.decidedAt, chosen.rowid});
        // Merges with the same decided_at are told apart by rowid: with rows 7 and 8 stored for
        // one instant, undoing 7 counts 8 as later and is refused. Field rows are compared as
        // well, since a newly recorded value need not alter the document row.
        if (laterMerges.value_or(0) > 0 || !dupAsMergeLeft(*survivor, undo.survivorAfter) ||
            dupFieldRows(survivor->id, connection) != undo.survivorFieldRows) {
            throw Failure::changedSinceMerge(label(*survivor, connection));
        }
        // Tested apart from the survivor, so that the failure names the document that changed.
        if (!dupAsMergeLeft(*merged, undo.mergedAfter) ||
            dupFieldRows(merged->id, connection) != undo.mergedFieldRows) {
            throw Failure::changedSinceMerge(label(*merged, connection));
        }

        // Both rows go back whole, with status, review reasons and updatedAt, except for the
        // frozen flag.
        Record::update(connection, dupRestoredFrom(undo.survivor, *survivor));
        Record::update(connection, dupRestoredFrom(undo.merged, *merged));

        // The merged document's own origins, and those it had taken over from
        // documents merged into it, still marked as theirs.
        connection.execute(
            "WITH RECURSIVE absorbed(id) AS ("
            "  SELECT ? UNION"
            "  SELECT CASE WHEN d.document_a = d.survivor_id THEN d.document_b"
            "              ELSE d.document_a END"
            "  FROM duplicate_decision d JOIN absorbed ON d.survivor_id = absorbed.id"
            "  WHERE d.decision = 'merged') "
            "UPDATE document_origin SET document_id = ?, "
            "merged_from = CASE WHEN merged_from = ? THEN NULL ELSE merged_from END "
            "WHERE document_id = ? AND merged_from IN (SELECT id FROM absorbed)",
            {undo.merged.id, undo.merged.id, undo.merged.id, undo.survivor.id});
        // With the row gone, decision() finds nothing for the pair, which can then be merged or
        // kept apart anew.
        connection.execute("DELETE FROM duplicate_decision WHERE document_a = ? AND document_b = ?",
                           {chosen.documentA, chosen.documentB});

        DocumentHistory::appendEvent(connection, undo.survivor.entityId, undo.survivor.id, now,
                                     EventRecord::Kind::edited, "Merge undone");
        DocumentHistory::appendEvent(connection, undo.merged.entityId, undo.merged.id, now,
                                     EventRecord::Kind::edited, "Merge undone");
    });
}

// Collects the candidates in one read, then merges each strong pair in its own write. The list
// ages as merges happen, so the loop must skip documents that an earlier round has already used.
// No survivor or values are passed, which leaves the choice to approval and the rule.
Duplicates::MergeAllResult Duplicates::mergeAllStrong(Instant now) {
    struct Candidate {
        std::string id;
        std::string otherId;
        bool strong;
    };
    const auto candidates = store_.writer().read([](Connection& connection) {
        std::vector<Candidate> found;
        for (const auto& document : Record::fetchAllFromSql<DocumentRecord>(
                 connection,
                 "SELECT * FROM document WHERE status = 'needs_review' ORDER BY rowid")) {
            // A document with no such reason, or whose reason names no other document, forms no
            // pair and is counted nowhere.
            const auto reason = duplicateReason(document);
            if (!reason) {
                continue;
            }
            const auto other = reason->find("document_id");
            if (other == reason->end() || !other->is_string()) {
                continue;
            }
            found.push_back({document.id, other->get<std::string>(),
                             DocumentHistory::memberIs(*reason, "match", "strong")});
        }
        return found;
    });

    MergeAllResult result;
    std::set<std::string> handled;
    for (const auto& candidate : candidates) {
        // Counted per document and not per pair.
        if (!candidate.strong) {
            ++result.leftForReview;
            continue;
        }
        // If A and B name each other, both are candidates, and the second is skipped here once the
        // first is merged. A third document naming B is skipped too and enters neither total.
        if (handled.contains(candidate.id) || handled.contains(candidate.otherId)) {
            continue;
        }
        try {
            store_.writer().write([&](Connection& connection) {
                return merge(connection, candidate.id, candidate.otherId, std::nullopt, {}, now);
            });
        } catch (const Failure& failure) {
            // The pair was settled, or one of its documents rejected, before its turn came; the
            // run goes on without counting it.
            if (failure.errorCase() == Failure::Case::alreadyResolved) {
                continue;
            }
            if (failure.errorCase() == Failure::Case::differentBusinesses) {
                ++result.leftForReview;
                continue;
            }
            throw;
        }
        ++result.merged;
        handled.insert(candidate.id);
        handled.insert(candidate.otherId);
    }
    return result;
}

// Gives the stored decision whichever way round the ids come, or nothing for an unsettled pair.
// Callers here treat any value as settled.
std::optional<std::string> Duplicates::decision(std::string_view firstId, std::string_view secondId,
                                                Connection& connection) {
    const auto [a, b] = dupPairOrder(firstId, secondId);
    return connection.fetchValue<std::string>(
        "SELECT decision FROM duplicate_decision WHERE document_a = ? AND document_b = ?", {a, b});
}

// Drops the possible-duplicate reasons that name otherId. If none matches, the record, its
// updatedAt and the table stay untouched. With save false the caller must write the record itself.
void Duplicates::clearReason(DocumentRecord& document, std::string_view otherId, Instant now,
                             Connection& connection, bool save) {
    auto reasons = DocumentHistory::reasons(document.reviewReasonsJson);
    // std::erase_if returns how many elements it removed, so zero means that no reason matched.
    const auto kept = std::erase_if(reasons, [&](const nlohmann::json& reason) {
        return DocumentHistory::memberIs(reason, "code", dupPossibleDuplicate) &&
               DocumentHistory::memberIs(reason, "document_id", otherId);
    });
    if (kept == 0) {
        return;
    }
    document.reviewReasonsJson = Edits::json(nlohmann::json(reasons));
    if (save) {
        document.updatedAt = now;
        Record::update(connection, document);
    }
}

// Copies one value by its column name, without checking that the source holds one; a name not
// listed here changes nothing.
void Duplicates::copy(std::string_view name, const DocumentRecord& from, DocumentRecord& to) {
    if (name == "doc_number") {
        to.docNumber = from.docNumber;
    } else if (name == "doc_date") {
        to.docDate = from.docDate;
    } else if (name == "due_date") {
        to.dueDate = from.dueDate;
    } else if (name == "net" || name == "vat" || name == "total") {
        // An amount means nothing without its currency, so the two travel together. A net of 1000
        // in EUR is not copied into a document in USD, while a document without a currency takes
        // both the 1000 and EUR.
        if (!from.currency || (to.currency && *to.currency != *from.currency)) {
            return;
        }
        to.currency = from.currency;
        if (name == "net") {
            to.netMinor = from.netMinor;
        } else if (name == "vat") {
            to.vatMinor = from.vatMinor;
        } else {
            to.totalMinor = from.totalMinor;
        }
    }
}

} // namespace rz
