#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "ledger/Ledger.h"
#include "model/ModelTypes.h"
#include "model/OffMainThread.h"
#include "model/ReviewItem.h"
#include "records/VendorRecord.h"
#include "rules/Rules.h"
#include "rules/RulesTransfer.h"
#include "rules/Suggestions.h"
#include "store/Store.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rz {

// The review actions of the model: approving one document or many, the
// late-date prompt, sending back, comparing and merging duplicates,
// rejecting and restoring, the suggestions and trust offers made during
// review, and the rules screens and rule editor.
class ReviewFacet : public ModelFacet {
    Q_OBJECT

public:
    using ReviewItems = std::vector<ReviewItem>;
    using OptionalLatePrompt = std::optional<LateChoicePrompt>;
    using OptionalRejectPrompt = std::optional<RejectPrompt>;
    using OptionalComparison = std::optional<Duplicates::Comparison>;
    using OptionalRejectedMatch = std::optional<Duplicates::RejectedMatch>;
    using OptionalMemoryOffer = std::optional<Edits::MemoryOffer>;
    using OptionalTrustOffer = std::optional<Edits::TrustOffer>;
    using OptionalSuggestion = std::optional<Corrections::Suggestion>;
    using OptionalDraftRule = std::optional<DraftRule>;

    explicit ReviewFacet(AppModel& model);

    // The model's review actions, for whoever holds only the model.
    static ReviewFacet& of(const AppModel& model);

    // The last single merge, which the toast offers to undo.
    RZ_OBSERVED(QString, undoMergeID, setUndoMergeID, {})

    // Prompts and sheets.
    RZ_OBSERVED_ALWAYS(OptionalLatePrompt, latePrompt, setLatePrompt, {})
    RZ_OBSERVED_ALWAYS(OptionalRejectPrompt, rejecting, setRejecting, {})
    RZ_OBSERVED(bool, bulkApproving, setBulkApproving, false)
    RZ_OBSERVED_ALWAYS(OptionalComparison, comparing, setComparing, {})
    RZ_OBSERVED(OptionalRejectedMatch, rejectedMatch, setRejectedMatch, {})
    RZ_OBSERVED(OptionalMemoryOffer, memoryOffer, setMemoryOffer, {})
    RZ_OBSERVED(OptionalTrustOffer, trustOffer, setTrustOffer, {})
    RZ_OBSERVED(OptionalSuggestion, ruleSuggestion, setRuleSuggestion, {})
    // The rule editor: the rule drafted from a suggestion, while it is open.
    RZ_OBSERVED_ALWAYS(OptionalDraftRule, draftRule, setDraftRule, {})

public:
    // Approval, duplicates, bundles

    // Possible duplicates in the whole review queue, and how many of them are
    // exact copies (a strong match).
    struct DuplicateCounts {
        std::int64_t all = 0;
        std::int64_t exact = 0;
    };

    // Approves a document for the user. A document dated in a closed period
    // that needs the user's choice sets `latePrompt`; a success offers the
    // vendor memory or trust, follows up income, moves the selection on,
    // confirms in `toast` and registers the undo.
    void approve(const QString& documentID, std::optional<LateChoice> late = std::nullopt);
    // Brings an approved document's invoice row in step and records the
    // payouts it holds; returns how many match proposals they have.
    std::int64_t afterApproval(const QString& documentID);
    // Under the accountant profile, notes who approved the document.
    void recordAccountantApproval(const QString& documentID);
    void registerUndoApproval(const QString& documentID, const QString& ledgerNo);
    // Sends an approved document back to review; its number stays reserved.
    // Whether it went back (a refusal is reported as the blocking message).
    bool undoApproval(const QString& documentID);

    // Opens the comparison of a document with its possible duplicate.
    void compare(const QString& documentID);
    std::vector<Duplicates::Offer> offers(const QString& survivor, const QString& merged);
    // Settles the pair of the compare sheet: both kept, or one merged into
    // the other taking the chosen values (`useValues`, the offers' fields).
    void resolve(const Duplicates::Comparison& comparison, Duplicates::Action action,
                 const std::optional<QString>& survivor, const std::vector<std::string>& useValues);
    QStringList duplicateNotes(const QString& documentID) const;
    // Brings a rejected or merged-away document back to review.
    void reviewRejectedAgain(const Duplicates::RejectedMatch& match);
    // Shows the document in the library, or in the review queue when the
    // library does not list it.
    void showDocument(const QString& documentID);
    // Undoes the last single merge (`undoMergeID`).
    void undoMerge();
    DuplicateCounts duplicateCounts() const;
    bool isExactCopy(const QString& documentID) const;
    // Merges an exact copy into its match without the compare sheet.
    void mergeExactCopy(const QString& documentID);
    void mergeAllStrong();
    // Rejects a document from review ("Not a document", the typed reason, or
    // "Rejected in review"); an approved one becomes a void.
    void reject(const QString& documentID, bool notADocument, const QString& reason);
    // The reason stored for a rejection: "Not a document" when so marked,
    // else the typed reason trimmed, else "Rejected in review".
    static std::string rejectionReason(bool notADocument, std::string_view typed);
    // The undo step of a rejection; an undone rejection cannot be repeated.
    void registerUndoReject(const QString& documentID);
    // Brings a rejected document back (to review, or a void into the
    // ledger); whether the ledger took it back.
    bool undoReject(const QString& documentID);

    // Bulk approval: the queued documents selected together (in queue
    // order), whether an item carries a warning, and approving a list of
    // documents one by one with one summary event, one confirmation and one
    // undo step for the whole batch.
    ReviewItems bulkCandidates() const;
    static bool hasWarnings(const ReviewItem& item);
    // The sentence of an item's first warning; empty without one.
    static QString firstWarning(const ReviewItem& item);
    // What the ledger would refuse each candidate for (a kind, a currency,
    // a total, a VAT treatment, a rate still missing), by document id, read
    // without writing; the candidates it would take are absent. A bulk
    // approval leaves the refused ones out, whatever their warnings.
    std::map<std::string, LedgerError> bulkObstacles(const ReviewItems& candidates) const;
    // Runs on the worker pool with its progress in `busy`; returns at once.
    // The tally, the reload, the confirmation and the undo step follow on
    // the main thread once the last document is done. The undo step runs
    // the same way.
    void approveAll(const QStringList& documentIDs);

    // Set while an undone approval is being repeated: the approval then
    // registers no second undo step but leaves the id and number it
    // approved under in `replayedApproval`, for the step to follow.
    bool replayingUndo = false;
    std::optional<std::pair<QString, QString>> replayedApproval;

private:
    // A bulk approval is running on the worker pool; another asked for
    // meanwhile is refused.
    bool approvingTogether_ = false;
    // Asks, on the worker pool, whether the vendor of the document just
    // approved may now be trusted: counting its clean approvals reads every
    // document of the vendor. The offer shown stays until the latest read
    // lands; an answer to an offer meanwhile drops the read.
    void readTrustOffer(const std::string& documentID);
    LatestRead trustRead_;
    // The one undo step of a bulk approval in `books`: takes back every
    // document of `batch` the ledger lets go of.
    void registerUndoBatch(const std::shared_ptr<Store>& books, const QStringList& batch,
                           long long approved);
    // (end of approval, duplicates, bundles)

public:
    // ---- Suggestions and trust offers ----
    // The answers to the two offers made during review. Each takes its offer
    // off the screen. Accepting writes (behind the edit gate) and reports a
    // failed write in `errorMessage`; the refusals drop a failed write.
    //
    // A vendor's suggestion becomes the vendor's default (confirmed in
    // `toast`); a sender domain's opens the rule editor on the drafted rule
    // and writes nothing. Nothing happens without a store.
    void accept(const Corrections::Suggestion& suggestion);
    // No value of any field is suggested again for the suggestion's vendor
    // or domain.
    void notFor(const Corrections::Suggestion& suggestion);
    // Switches rule suggestions off for the business, with a toast saying
    // where to turn them back on. Nothing happens without a store.
    void stopSuggestingRules();
    // The vendor's documents are approved automatically from now on; the
    // first trusted vendor also switches auto-approval on for the business.
    // Nothing happens without a store.
    void accept(const Edits::TrustOffer& offer);
    // The vendor is not offered again.
    void decline(const Edits::TrustOffer& offer);
    // (end of suggestions and trust offers)

public:
    // ---- Rules screens: reading and changing the business's rules ----
    // The rules of the active business in evaluation order, disabled ones
    // included; empty without a store or when they cannot be read.
    std::vector<Rules::Rule> rules() const;
    // Runs one change of the rules (switch, move, delete, save, save and
    // apply) behind the edit gate. Returns the sentence to show when there is
    // no store, the business is read-only or the change fails (nothing is
    // reloaded then); none after a change that went through and reloaded.
    std::optional<QString> ruleChange(const std::function<void(Rules&)>& change);
    // A dry run of a rule being edited over at most 10,000 documents; none
    // without a condition, without a store or when the run fails.
    std::optional<Rules::Preview> preview(const RuleSpec& spec) const;
    // Why a chosen rules file cannot be imported: the sentence to show.
    struct RulesFailure {
        QString message;
        bool operator==(const RulesFailure&) const = default;
    };
    using RulesImportPlan = std::variant<RulesTransfer::Plan, RulesFailure>;
    // Lets (or stops) a vendor's documents be approved automatically, then
    // reloads, also without a store. A failed write is not reported: the
    // reloaded list shows the stored flag.
    void setVendorAutoApprove(const QString& vendorID, bool on);
    // Every vendor of the store, by name in the interface language's order,
    // letter case aside; names that compare equal keep the map's order.
    std::vector<VendorRecord> vendorList() const;
    // How many vendors' layouts the intake has learned; 0 without a store or
    // when the read fails.
    std::int64_t learnedLayoutCount() const;
    // Writes the rules file where the user chooses (`chooseRulesSavePlace`),
    // whole or not at all, and confirms in `toast`. None when done or when
    // the panel was cancelled; otherwise the sentence to show.
    std::optional<QString> exportRules(bool includeIdentifiers);
    // Reads the rules file the user chooses (`chooseRulesFile`) and works
    // out what importing it would change, writing nothing. None without a
    // store or when the panel was cancelled.
    std::optional<RulesImportPlan> planRulesImport();
    // Merges a planned file, taking the file's side of the conflicts named
    // in `useFile`; reloads and confirms with the counts added. None when
    // done; otherwise the sentence to show.
    std::optional<QString> importRules(const RulesTransfer::Plan& plan,
                                       const std::set<std::string>& useFile);
    // Set by the window: modal panels for JSON files, answering the place
    // chosen, or none when cancelled.
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName)>
        chooseRulesSavePlace;
    std::function<std::optional<std::filesystem::path>()> chooseRulesFile;
    // (end of rules screens)
};

} // namespace rz
