#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "records/Connection.h"
#include "records/DocumentFingerprintRecord.h"
#include "records/DocumentRecord.h"
#include "records/VATTreatment.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// Possible duplicates: two documents the intake found alike, compared side by
// side, and what the reviewer does about them (merge with undo, keep both,
// mark as different, merge all strong matches), with the notes a document
// shows about its duplicate history. Reading operations run in one read of
// the store; writing ones in one write transaction, with their events.
class Duplicates {
public:
    // How strong a match is; stored as "strong", "weak", "different_total".
    // A missing or unknown value reads as weak.
    enum class Strength { strong, weak, differentTotal };
    // What the comparison suggests (never keepBoth).
    enum class Action { merge, keepBoth, different };

    // One line of the comparison: a field's texts on both sides.
    struct FieldRow {
        std::string field;
        std::string label;
        std::string thisValue;
        std::string thatValue;

        bool same() const { return thisValue == thatValue; }
        bool operator==(const FieldRow&) const = default;
    };

    // One way a document reached the library.
    struct Origin {
        std::string text;
        // The document's own first origin; never one a merge brought in.
        bool isPrimary = false;
        // The document this origin belonged to before a merge.
        std::optional<std::string> mergedFrom;

        bool operator==(const Origin&) const = default;
    };

    // A value of the document merged away that the survivor may take over.
    struct Offer {
        std::string field;
        std::string label;
        std::string value;
        std::int64_t confidencePercent = 0;

        bool operator==(const Offer&) const = default;
    };

    struct Comparison {
        // The document asked about, and the one its reason points to.
        DocumentRecord thisDocument{};
        DocumentRecord thatDocument{};
        std::string thisVendor{};
        std::string thatVendor{};
        // Always the same eleven fields in the same order.
        std::vector<FieldRow> rows{};
        std::vector<Origin> thisOrigins{};
        std::vector<Origin> thatOrigins{};
        Strength strength = Strength::weak;
        Action suggested = Action::merge;
        std::optional<std::string> note{};
        // The document that has to survive a merge (an approved one).
        std::optional<std::string> fixedSurvivor{};
        // The document whose original file is the better one to keep.
        std::string bestOriginal{};
        std::map<std::string, std::int64_t> ranks{};
        std::string reasonText{};
    };

    // Why a duplicate operation refused; nothing of it was written.
    // `description()` is the sentence shown.
    class Failure : public Error {
    public:
        enum class Case {
            approvedMustSurvive,
            periodClosed,
            notFound,
            notAPair,
            alreadyResolved,
            nothingToUndo,
            differentBusinesses,
            changedSinceMerge,
        };

        // The approved document's ledger number, or "This document".
        static Failure approvedMustSurvive(std::string label);
        static Failure periodClosed(std::string periodLabel);
        static Failure notFound();
        static Failure notAPair();
        static Failure alreadyResolved();
        static Failure nothingToUndo();
        // The two documents are books of two businesses.
        static Failure differentBusinesses();
        // Undoing would overwrite what happened to the document (its label)
        // after the merge.
        static Failure changedSinceMerge(std::string label);

        Case errorCase() const { return case_; }
        const std::string& text() const { return text_; }
        std::string description() const;

        bool operator==(const Failure& other) const {
            return case_ == other.case_ && text_ == other.text_;
        }
        std::string errorDomain() const override { return "Ledger.Duplicates.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Failure(Case errorCase, std::string text);
        Case case_;
        std::string text_;
    };

    struct MergeResult {
        std::string survivor;
        std::string merged;
        // "Merged into …", shown to the reviewer.
        std::string message;

        bool operator==(const MergeResult&) const = default;
    };

    struct MergeAllResult {
        std::int64_t merged = 0;
        // Duplicate candidates in review that were not merged: weak and
        // different-total matches, and strong pairs of two businesses.
        std::int64_t leftForReview = 0;

        bool operator==(const MergeAllResult&) const = default;
    };

    // Both documents of a merge as they were before it, and as the merge
    // left them with the number of their field rows: an undo puts back the
    // first only while the documents are still the second.
    struct UndoState {
        DocumentRecord merged{};
        DocumentRecord survivor{};
        DocumentRecord mergedAfter{};
        DocumentRecord survivorAfter{};
        std::int64_t mergedFieldRows = 0;
        std::int64_t survivorFieldRows = 0;

        // JSON object with the members "merged", "survivor", "merged_after"
        // and "survivor_after", each a document record's JSON form, and
        // "merged_field_rows" and "survivor_field_rows".
        std::string text() const;
        // Throws DataCorrupted for text that is not such an object.
        static UndoState read(std::string_view text);
    };

    // The file of a rejected document arriving again.
    struct RejectedMatch {
        std::string documentID{};
        Instant rejectedAt{};
        std::optional<std::string> mergedInto{};
        std::optional<std::string> mergedLabel{};
        // It had a ledger number, so it was voided rather than rejected.
        bool isVoid = false;

        // "Skipped: same file you rejected on 2 Oct", localized.
        std::string label() const;
        bool operator==(const RejectedMatch&) const = default;
    };

    // Writes a day; absent when the day cannot be built in the formatter's
    // calendar.
    using DayFormatter = std::function<std::optional<std::string>(const LocalDate&)>;

    explicit Duplicates(Store& store);

    // The comparison of a document with the one its duplicate reason names.
    // Throws notFound, or notAPair without a usable reason or other document.
    Comparison comparison(std::string_view documentId);
    static Comparison compare(const DocumentRecord& thisDocument,
                              const DocumentRecord& thatDocument, const nlohmann::json& reason,
                              Connection& connection);

    // The values the survivor may take from the merged document; none for a
    // survivor that is not in review or is frozen. Throws notFound.
    std::vector<Offer> offers(std::string_view survivorId, std::string_view mergedId);
    std::vector<Origin> origins(std::string_view documentId);
    static std::vector<Origin> origins(std::string_view documentId, Connection& connection);

    // Records the pair as two separate documents.
    void keepBoth(std::string_view firstId, std::string_view secondId, Instant now);
    // As keepBoth, and holds back weak matches of the vendor for 90 days.
    void markDifferent(std::string_view firstId, std::string_view secondId, Instant now);
    // One document survives, the other is retired into it (a void when it
    // was approved) and its origins become the survivor's. `useValues` names
    // values the survivor takes from it while in review: "doc_number",
    // "doc_date", "due_date", "net", "vat", "total".
    MergeResult merge(std::string_view firstId, std::string_view secondId,
                      const std::optional<std::string>& survivorId,
                      const std::vector<std::string>& useValues, Instant now);
    // Undoes a merge `documentId` took part in: the one that retired it, or
    // else the latest one it survived. Refused when either document changed
    // since.
    void undoMerge(std::string_view documentId, Instant now);
    // Merges every pair in review whose match is strong, each in its own
    // transaction; a failure stops the run and keeps the merges made.
    MergeAllResult mergeAllStrong(Instant now);

    // The sentences about a document's duplicate history: a copy whose
    // original is not in the library, a statement that repeats one.
    std::vector<std::string> notes(std::string_view documentId);
    // Absent unless the document exists and is rejected.
    std::optional<RejectedMatch> rejectedMatch(std::string_view documentId);
    static std::vector<std::uint32_t> sketch(const DocumentFingerprintRecord& fingerprint);
    // The bottom-128 estimate of the share of text two sketches have in
    // common, 0 to 100.
    static std::int64_t similarityPercent(std::span<const std::uint32_t> first,
                                          std::span<const std::uint32_t> second);

    // The document's first "POSSIBLE_DUPLICATE" reason object; absent when it
    // has none or its reasons do not read as an array of objects.
    static std::optional<nlohmann::json> duplicateReason(const DocumentRecord& document);
    // How good the document's original is to keep, 0 to 4.
    static std::int64_t rank(const DocumentRecord& document, Connection& connection);
    static std::string fileDescription(const DocumentRecord& document, Connection& connection);
    static std::string statusText(const DocumentRecord& document);
    static std::string kindName(DocumentRecord::Kind kind);
    // A VAT treatment as a sentence names it ("reverse charge", "autoliquidation").
    static std::string treatmentName(VATTreatment treatment);
    // "2026-10-017 · Acme", or "Acme F-12"; "the other document" without a name.
    static std::string label(const DocumentRecord& document, Connection& connection);
    static std::string reasonSentence(const nlohmann::json& reason);
    // The amount in the interface's money form (Interface::amount).
    static std::string format(const Money& money);
    // A formatter for the interface locale's own pattern of `skeleton` (such
    // as "dMMM"), Gregorian, in the time zone with that identifier ("UTC").
    // Absent when the interface language is English, or when the locale has
    // no such pattern.
    static std::optional<DayFormatter> localFormat(std::string_view skeleton,
                                                   std::string_view timeZone);
    // "12 Nov 2026" in English.
    static std::string longDate(LocalDate day);
    // The day of the instant on this computer's clock: "12 Nov" in English.
    static std::string shortDate(Instant instant);
    // Hour and minute of the instant on this computer's clock: "09:05".
    static std::string time(Instant instant);
    // Those of `documentIds` whose fingerprint says the document is a copy.
    static std::set<std::string> markedCopies(const std::vector<std::string>& documentIds,
                                              Connection& connection);

private:
    void distinct(std::string_view firstId, std::string_view secondId, bool different, Instant now);
    static MergeResult merge(Connection& connection, std::string_view firstId,
                             std::string_view secondId,
                             const std::optional<std::string>& survivorId,
                             const std::vector<std::string>& useValues, Instant now);
    // The stored decision of a pair ("distinct", "merged"), in either order.
    static std::optional<std::string> decision(std::string_view firstId, std::string_view secondId,
                                               Connection& connection);
    // Drops the document's duplicate reasons that name `otherId`; with
    // `save`, writes the row with `updated_at` at `now` when one was dropped.
    static void clearReason(DocumentRecord& document, std::string_view otherId, Instant now,
                            Connection& connection, bool save);
    // Takes one value named by a merge's `useValues` into the survivor.
    static void copy(std::string_view name, const DocumentRecord& from, DocumentRecord& to);

    Store& store_;
};

std::string_view toRaw(Duplicates::Strength strength);
template <>
std::optional<Duplicates::Strength> fromRaw<Duplicates::Strength>(std::string_view raw);
template <>
std::span<const Duplicates::Strength> allCases<Duplicates::Strength>();

} // namespace rz
