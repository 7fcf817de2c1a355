#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "bundle/BundleBuilder.h"
#include "bundle/BundleResult.h"
#include "bundle/EmailTemplates.h"
#include "bundle/Outbox.h"
#include "bundle/CoverSheetDrawing.h"
#include "bundle/CoverSigner.h"
#include "core/Error.h"
#include "core/Instant.h"
#include "core/LogField.h"
#include "core/Money.h"
#include "core/NetworkGate.h"
#include "feedback/FeedbackSender.h"
#include "export/BundleOptions.h"
#include "income/Income.h"
#include "income/Notices.h"
#include "income/NotificationSettings.h"
#include "income/PeriodTotals.h"
#include "income/Statistics.h"
#include "intake/LineItems.h"
#include "ledger/AppSettings.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "ledger/Entities.h"
#include "ledger/FindInDocument.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerSettings.h"
#include "model/AppServices.h"
#include "model/IntakeTally.h"
#include "model/JobTicket.h"
#include "model/ModelTypes.h"
#include "model/OffMainThread.h"
#include "model/ReviewItem.h"
#include "model/SearchMark.h"
#include "model/SearchTyping.h"
#include "model/SourceNumbers.h"
#include "model/Spoken.h"
#include "pdftools/PDFTools.h"
#include "records/AnnotationRecord.h"
#include "records/CategoryRecord.h"
#include "records/CertificateRecord.h"
#include "records/DerivedFileRecord.h"
#include "sources/DroppedFiles.h"
#include "records/ContactRecord.h"
#include "records/DocumentRecord.h"
#include "records/EmailTemplateRecord.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PeriodRecord.h"
#include "records/RateRecord.h"
#include "records/SignatureEventRecord.h"
#include "records/SignatureImageRecord.h"
#include "sign/Signing.h"
#include "pdftools/Redaction.h"
#include "sign/SigningKeyVault.h"
#include "sign/TimestampAuthority.h"
#include "records/SourceRecord.h"
#include "records/VATTreatment.h"
#include "records/VendorRecord.h"
#include "rates/RateFetcher.h"
#include "rules/Rules.h"
#include "rules/RulesTransfer.h"
#include "rules/Suggestions.h"
#include "sign/PAdESReport.h"
#include "sign/SigningKeyVault.h"
#include "search/Search.h"
#include "store/crypto/RecoveryKey.h"
#include "search/SearchQuery.h"
#include "mail/OAuthClient.h"
#include "sources/ContinuousClock.h"
#include "sources/MailServerLookup.h"
#include "sources/MailboxSource.h"
#include "store/BackupCopy.h"
#include "store/Business.h"
#include "store/Profile.h"
#include "store/Store.h"
#include "store/StoreCheck.h"
#include "store/StoreLock.h"
#include "store/StoreManifest.h"
#include "store/StoreRestore.h"
#endif

#include "model/Observed.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QMimeData;

namespace rz {

class Categories;
class EmailRenderer;
class HandOverFacet;
class IncomeFacet;
class LedgerFacet;
class PDFTools;
class RatesFacet;
class SettingsFacet;
class SetupFacet;
class SigningFacet;
class StoreCareFacet;
class FolderWatcher;

// The one application model of the process: the state every screen reads and
// the operations every screen calls. Lives on the main thread; work that
// runs elsewhere hands its results back there.
class AppModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("model/HandOverFacet.h")
    Q_MOC_INCLUDE("model/IncomeFacet.h")
    Q_MOC_INCLUDE("model/LedgerFacet.h")
    Q_MOC_INCLUDE("model/RatesFacet.h")
    Q_MOC_INCLUDE("model/SettingsFacet.h")
    Q_MOC_INCLUDE("model/SetupFacet.h")
    Q_MOC_INCLUDE("model/SigningFacet.h")
    Q_MOC_INCLUDE("model/StoreCareFacet.h")
    // The sections' own state and operations, one facet each.
    Q_PROPERTY(rz::IncomeFacet* income READ incomeFacet CONSTANT)
    Q_PROPERTY(rz::HandOverFacet* handOver READ handOverFacet CONSTANT)
    Q_PROPERTY(rz::LedgerFacet* ledger READ ledgerFacet CONSTANT)
    Q_PROPERTY(rz::SigningFacet* signing READ signingFacet CONSTANT)
    Q_PROPERTY(rz::StoreCareFacet* storeCare READ storeCareFacet CONSTANT)
    Q_PROPERTY(rz::RatesFacet* rates READ ratesFacet CONSTANT)
    Q_PROPERTY(rz::SettingsFacet* settingsPane READ settingsPaneFacet CONSTANT)
    Q_PROPERTY(rz::SetupFacet* setup READ setupFacet CONSTANT)

public:
    using StorePtr = std::shared_ptr<Store>;
    using OptionalEntity = std::optional<EntityRecord>;
    using OptionalBundleCopy = std::optional<BundleCopyInfo>;
    using OptionalContact = std::optional<ContactRecord>;
    using Periods = std::vector<PeriodRecord>;
    using Categories = std::vector<CategoryRecord>;
    using VendorMap = std::map<std::string, VendorRecord>;
    using TemplateRecords = std::vector<EmailTemplateRecord>;
    using KindCounts = std::map<DocumentRecord::Kind, std::int64_t>;
    using OptionalSection = std::optional<Section>;
    using IDSet = QSet<QString>;
    using ReviewItems = std::vector<ReviewItem>;
    using OptionalBlocked = std::optional<Blocked>;
    using OptionalLatePrompt = std::optional<LateChoicePrompt>;
    using OptionalClosePrompt = std::optional<ClosePrompt>;
    using OptionalMovePrompt = std::optional<MovePrompt>;
    using OptionalReopenPrompt = std::optional<ReopenPrompt>;
    using OptionalRejectPrompt = std::optional<RejectPrompt>;
    using OptionalPicker = std::optional<ReviewPicker>;
    using OptionalComparison = std::optional<Duplicates::Comparison>;
    using OptionalRejectedMatch = std::optional<Duplicates::RejectedMatch>;
    using OptionalMemoryOffer = std::optional<Edits::MemoryOffer>;
    using OptionalTrustOffer = std::optional<Edits::TrustOffer>;
    using OptionalSuggestion = std::optional<Corrections::Suggestion>;
    using OptionalDraftRule = std::optional<DraftRule>;
    using OptionalEmailDraft = std::optional<EmailDraft>;
    using OptionalCoverPreview = std::optional<CoverPreview>;
    using OptionalKind = std::optional<DocumentRecord::Kind>;
    using SearchFilters = std::vector<SearchQuery::Filter>;
    using OptionalCount = std::optional<std::int64_t>;
    using TextMap = std::map<QString, QString>;
    using OptionalBundleResult = std::optional<BundleResult>;
    using OptionalDayRange = std::optional<DayRange>;
    using Sources = std::vector<SourceRecord>;
    using Events = std::vector<EventRecord>;

    // E-mails without documents that match the search.
    struct SearchEmails {
        std::int64_t count = 0;
        std::vector<Search::Email> emails;
    };

    // A store ready to attach, and the folder it lives in.
    struct OpenedStore {
        StorePtr store;
        std::filesystem::path folder;
    };

    // No store attached; nothing is read but the two preferences of the
    // statistics span and the sync pause.
    explicit AppModel(AppServices services, QObject* parent = nullptr);
    ~AppModel() override;

    const AppServices& services() const { return services_; }

    IncomeFacet& income() const { return *income_; }
    IncomeFacet* incomeFacet() const { return income_; }
    HandOverFacet& handOver() const { return *handOver_; }
    HandOverFacet* handOverFacet() const { return handOver_; }
    LedgerFacet& ledger() const { return *ledger_; }
    LedgerFacet* ledgerFacet() const { return ledger_; }
    SigningFacet& signing() const { return *signing_; }
    SigningFacet* signingFacet() const { return signing_; }
    StoreCareFacet& storeCare() const { return *storeCare_; }
    StoreCareFacet* storeCareFacet() const { return storeCare_; }
    RatesFacet& rates() const { return *rates_; }
    RatesFacet* ratesFacet() const { return rates_; }
    SettingsFacet& settingsPane() const { return *settingsPane_; }
    SettingsFacet* settingsPaneFacet() const { return settingsPane_; }
    SetupFacet& setup() const { return *setup_; }
    SetupFacet* setupFacet() const { return setup_; }

    // The current calendar day in the user's time zone.
    LocalDate today() const;

    // Store and business.
    RZ_OBSERVED_ALWAYS(StorePtr, store, setStore, {})
    RZ_OBSERVED(QString, storeFolder, setStoreFolder, {})
    RZ_OBSERVED_ALWAYS(OptionalEntity, entity, setEntity, {})
    RZ_OBSERVED(Profile, profile, setProfile, Profile::owner())
    RZ_OBSERVED(OptionalBundleCopy, bundleCopy, setBundleCopy, {})
    RZ_OBSERVED(Launch, launch, setLaunch, Launch::ready())
    RZ_OBSERVED_ALWAYS(OptionalContact, accountant, setAccountant, {})
    RZ_OBSERVED_ALWAYS(Periods, periods, setPeriods, {})
    RZ_OBSERVED_ALWAYS(Categories, categories, setCategories, {})
    RZ_OBSERVED_ALWAYS(VendorMap, vendors, setVendors, {})
    RZ_OBSERVED(TemplateRecords, emailTemplates, setEmailTemplates, {})
    RZ_OBSERVED(qint64, documentCount, setDocumentCount, 0)
    RZ_OBSERVED(KindCounts, kindCounts, setKindCounts, {})
    RZ_OBSERVED(qint64, revision, setRevision, 0)

    // Navigation and selection.
    RZ_OBSERVED(OptionalSection, section, setSection, Section::review)
    RZ_OBSERVED(QString, selectedReviewID, setSelectedReviewID, {})
    RZ_OBSERVED(QString, selectedLibraryID, setSelectedLibraryID, {})
    RZ_OBSERVED(QString, selectedPeriodID, setSelectedPeriodID, {})
    RZ_OBSERVED(QString, selectedSourceID, setSelectedSourceID, {})
    RZ_OBSERVED(IDSet, multiSelection, setMultiSelection, {})
    RZ_OBSERVED(LedgerSort, ledgerSort, setLedgerSort, LedgerSort::number)
    RZ_OBSERVED(bool, editing, setEditing, false)
    RZ_OBSERVED(bool, searchFocused, setSearchFocused, false)
    RZ_OBSERVED(QString, quickLookID, setQuickLookID, {})
    RZ_OBSERVED(bool, showingShortcuts, setShowingShortcuts, false)

    // Review queue and messages.
    RZ_OBSERVED(ReviewItems, review, setReview, {})
    RZ_OBSERVED(ReviewFilter, reviewFilter, setReviewFilter, ReviewFilter::all)
    RZ_OBSERVED(QString, toast, setToast, {})
    RZ_OBSERVED(QString, errorMessage, setErrorMessage, {})
    RZ_OBSERVED_ALWAYS(OptionalBlocked, blocked, setBlocked, {})
    RZ_OBSERVED(QString, undoMergeID, setUndoMergeID, {})

    // Prompts and sheets.
    RZ_OBSERVED_ALWAYS(OptionalLatePrompt, latePrompt, setLatePrompt, {})
    RZ_OBSERVED_ALWAYS(OptionalClosePrompt, closePrompt, setClosePrompt, {})
    RZ_OBSERVED_ALWAYS(OptionalMovePrompt, movePrompt, setMovePrompt, {})
    RZ_OBSERVED_ALWAYS(OptionalReopenPrompt, reopenPrompt, setReopenPrompt, {})
    RZ_OBSERVED_ALWAYS(OptionalRejectPrompt, rejecting, setRejecting, {})
    RZ_OBSERVED(OptionalPicker, picking, setPicking, {})
    RZ_OBSERVED(bool, bulkApproving, setBulkApproving, false)
    RZ_OBSERVED_ALWAYS(OptionalComparison, comparing, setComparing, {})
    RZ_OBSERVED(OptionalRejectedMatch, rejectedMatch, setRejectedMatch, {})
    RZ_OBSERVED(OptionalMemoryOffer, memoryOffer, setMemoryOffer, {})
    RZ_OBSERVED(OptionalTrustOffer, trustOffer, setTrustOffer, {})
    RZ_OBSERVED(OptionalSuggestion, ruleSuggestion, setRuleSuggestion, {})
    RZ_OBSERVED_ALWAYS(OptionalDraftRule, draftRule, setDraftRule, {})
    RZ_OBSERVED_ALWAYS(OptionalEmailDraft, emailDraft, setEmailDraft, {})
    RZ_OBSERVED(QString, openingBundle, setOpeningBundle, {})

    // Library and search.
    RZ_OBSERVED(ReviewItems, library, setLibrary, {})
    RZ_OBSERVED(OptionalKind, libraryKind, setLibraryKind, {})
    RZ_OBSERVED(LibraryFilter, libraryFilter, setLibraryFilter, LibraryFilter::all)
    RZ_OBSERVED(QString, search, setSearch, {})
    RZ_OBSERVED(QStringList, searchInterpretation, setSearchInterpretation, {})
    RZ_OBSERVED(SearchFilters, searchFilters, setSearchFilters, {})
    RZ_OBSERVED(OptionalCount, searchTotal, setSearchTotal, {})
    RZ_OBSERVED(TextMap, searchSnippets, setSearchSnippets, {})
    RZ_OBSERVED(qint64, searchHiddenRejected, setSearchHiddenRejected, 0)
    RZ_OBSERVED(bool, searchIncludeRejected, setSearchIncludeRejected, false)
    RZ_OBSERVED(Search::Sort, searchSort, setSearchSort, Search::Sort::relevance)
    RZ_OBSERVED_ALWAYS(SearchEmails, searchEmails, setSearchEmails, {})
    RZ_OBSERVED(qint64, addFilterRequest, setAddFilterRequest, 0)
    RZ_OBSERVED(qint64, focusSearchRequest, setFocusSearchRequest, 0)

    // Sources and mail.
    RZ_OBSERVED_ALWAYS(Sources, sources, setSources, {})
    RZ_OBSERVED_ALWAYS(Sources, mailboxes, setMailboxes, {})
    RZ_OBSERVED_ALWAYS(Sources, allFolders, setAllFolders, {})
    Q_PROPERTY(
        Sources allMailboxes READ allMailboxes WRITE setAllMailboxes NOTIFY allMailboxesChanged)
public:
    const Sources& allMailboxes() const { return allMailboxes_; }
    // Also re-feeds the network policy, on every write.
    void setAllMailboxes(Sources mailboxes);
    Q_SIGNAL void allMailboxesChanged();

    RZ_OBSERVED(TextMap, mailProgress, setMailProgress, {})
    RZ_OBSERVED(TextMap, mailErrors, setMailErrors, {})
    RZ_OBSERVED(bool, addingMailbox, setAddingMailbox, false)
    RZ_OBSERVED_ALWAYS(Events, intakeLog, setIntakeLog, {})
    RZ_OBSERVED_ALWAYS(SourceStats, sourceStats, setSourceStats, {})
    // One entry per operation in progress, newest first: "·" and the
    // operation's own text, or the name of a file being read.
    RZ_OBSERVED(QStringList, busy, setBusy, {})
    RZ_OBSERVED(Instant, pausedUntil, setPausedUntil, {})

    // Settings.
    Q_PROPERTY(AppSettings settings READ settings WRITE setSettings NOTIFY settingsChanged)
public:
    const AppSettings& settings() const { return settings_; }
    // Also re-feeds the network policy, on every write.
    void setSettings(AppSettings settings);
    Q_SIGNAL void settingsChanged();

public:
    // Working state of the operations, never observed.

    // Opens or brings forward the main window; set by the window.
    std::function<void()> openMainWindow;
    // Where review actions register their undo steps.
    QPointer<QUndoStack> undoManager;
    // Prepared pages of the documents that follow the selected one.
    std::map<QString, PrefetchedPage> prefetched;
    // The originals read most recently, newest first, at most four.
    std::vector<OriginalFile> originalCache;
    // The hits of the last search, in hit order, and its text.
    std::optional<std::vector<Search::Hit>> searchHits;
    std::optional<QString> searchedText;
    // The store lock this process holds on `storeFolder`, as taken.
    std::optional<StoreLock::Holder> heldLock;

    // Launching, opening and attaching a store.

    // When the main window first shows: opens the last ordinary store, or
    // offers the received bundle found there, or starts the setup assistant.
    // Does nothing while a store is attached.
    void openOnLaunch();
    // Takes the folder's store lock, then opens and attaches the store.
    void open(const std::filesystem::path& folder);
    // Opens the store in the folder with this computer's key and attaches
    // it; a missing key shows the unlock view.
    void openLocked(const std::filesystem::path& folder);
    // Makes an opened store the model's store. An ordinary store's lock is
    // taken first: a store open elsewhere is attached only once the user
    // answers the report. A received bundle's read-only copy takes no lock.
    void attach(StorePtr store, const std::filesystem::path& folder);
    // Lets go of the open store without touching its files.
    void forgetStore();
    // Opens the sample business's store (first removing and recreating it
    // when `reset`) and attaches it.
    void openSample(bool reset);
    // Opens the locked store in `folder` with its recovery words as typed,
    // keeps its key in this computer's keyring from then on, records how this
    // computer opens it (`profile`) and attaches it. Deriving the key from
    // the words is slow, so it runs on the worker pool; `done` then gets, on
    // the main thread, none on success or the sentence to show. The words are
    // neither logged nor kept.
    void unlock(const QString& folder, const QString& words, const Profile& profile,
                std::function<void(std::optional<QString>)> done);
    // Removes a store folder and then forgets its key. A folder that does not
    // exist is no error; throws the file system's error when the folder
    // cannot be removed, the key then still being kept.
    static void removeStore(const std::filesystem::path& folder, const StoreKeyring& keyring);
    // Takes the folder's store lock and runs `then`; a store open elsewhere,
    // or a lock that cannot be written, becomes the blocking report, whose
    // actions try again or open anyway.
    void takeLock(const std::filesystem::path& folder, std::function<void()> then);
    // When the application quits: stops the mail watchers, waits for the
    // work still writing into a store, checkpoints the database and releases
    // the store lock.
    void closeStore();

    // Background work. A job takes a ticket when it starts and, when it
    // writes, a writing hold that it lets go on its worker once its last
    // write is done; its completion shows its result only while `stillOpen`.
    JobTicket jobTicket() const;
    // For work on the store as a whole (scans, rates), whichever business is
    // shown when it ends.
    JobTicket storeTicket() const;
    std::shared_ptr<void> beginWriting(const JobTicket& ticket);
    // True while the ticket's store and business are the open ones;
    // otherwise logs that what `job` made is not shown.
    bool stillOpen(const JobTicket& ticket, LogLiteral job) const;
    // Whether a job is writing into the open store.
    bool writingIntoStore() const;

    // Reread everything shown about the active business in one read.
    void reload();

    // The edit gate: true when the active business's documents may be
    // changed; otherwise tells the user why and returns false.
    bool writable();
    // Runs the blocking report's action `id` (the report may be replaced or
    // cleared by the action itself).
    Q_INVOKABLE void runBlockedAction(const QString& id);
    // Shows a failure as the blocking report.
    void fail(const std::exception& error, const std::optional<QString>& documentID = std::nullopt);
    // The working indicator: an operation's entry goes in front when it
    // starts; every equal entry leaves when it ends.
    void beginBusy(const QString& entry);
    void endBusy(const QString& entry);

    // Review queue, library, search and edits
    // (reload builds items and lists with these)
    ReviewItem item(const DocumentRecord& document, const EntityRecord& entity, Connection& db,
                    const VendorMap* vendors = nullptr);
    static bool queueOrder(const ReviewItem& first, const ReviewItem& second);
    ReviewItems libraryItems(const EntityRecord& entity, Connection& db,
                             const VendorMap* vendors = nullptr);
    // Runs the search `text` (the search field's text) against the open
    // store and fills the search fields; reload runs it first.
    void runSearchQuery(const QString& text);

    // The review sentence of a reason outside English; set where the
    // interface's sentences live. Without it items keep the stored texts.
    ReasonSentence reasonSentence;

    // The review queue as the screens show it.
    ReviewItems visibleReview() const;
    // Moves the review selection by `offset` (+1 next, -1 previous) within
    // the visible queue, stopping at either end.
    Q_INVOKABLE void moveSelection(int offset);

    // Opens the library on one kind of document (all kinds when absent) and
    // selects its first document.
    void showLibrary(OptionalKind kind);
    // What the sources screen shows of one source; the empty numbers
    // without a store or when reading fails.
    SourceNumbers numbers(const SourceRecord& source);

    // The search field changed: the search runs once the typing pauses.
    Q_INVOKABLE void searchTyped();
    // The search was submitted or its filters changed: runs it at once.
    Q_INVOKABLE void runSearch();
    // The pending typed search, waiting on the event loop's timers (tests
    // hand it timers of their own).
    SearchTyping searchTask{std::make_shared<QtDelayedCalls>()};
    // Called on the main thread each time a background count of all
    // matches has been taken or dropped.
    std::function<void()> searchCountSettled;

    // Document edits: each passes the edit gate, writes in one transaction
    // and reloads; a failure becomes the blocking report.
    void setVendor(const QString& documentID, const std::optional<QString>& vendorID,
                   const std::optional<QString>& newName);
    void setCurrency(const QString& documentID, const QString& code);
    void setKind(const QString& documentID, DocumentRecord::Kind kind);
    void setCategory(const QString& documentID, const std::optional<QString>& categoryID);
    void setVATTreatment(const QString& documentID, VATTreatment treatment);
    // Makes the offered category and VAT treatment the vendor's defaults.
    void rememberForVendor(const Edits::MemoryOffer& offer);

    // Lookups from what the model holds, or one small read.
    QString categoryName(const DocumentRecord& document) const;
    QString vendorName(const DocumentRecord& document) const;
    bool isIncome(const DocumentRecord& document) const;
    std::optional<DocumentRecord> related(const DocumentRecord& document);
    std::vector<DocumentRecord> sortedEntries(const QString& periodID);
    QStringList currencyChoices() const;
    // The document's file, read once and kept among the last four read.
    std::optional<OriginalFile> original(const DocumentRecord& document);
    // Whether a sheet, alert or confirmation is up over the main window: one
    // of the window's modals, or a review sheet (reject, Quick Look, the
    // rule editor). What lies under it takes no keys.
    bool sheetShown() const;
    Q_SIGNAL void sheetShownChanged();
    // Whether the screens' single-letter commands may act: no field is
    // edited, no search field has the keys, no picker and no sheet is up.
    bool lettersActive() const;
    Q_SIGNAL void lettersActiveChanged();

    // Detail pane: the page column (field boxes, find in document, spoken
    // places of fields, preparing the next documents' pages)
    //
    // The boxes of the document's current field values that record one, in
    // one read: a stored box is four numbers (x, y, width, height in page
    // points from the page's lower-left corner) and its page is the stored
    // page number less one (at least 0). Rows whose box does not read or
    // whose page is not stored are left out; none without a store or when
    // the read fails.
    std::vector<Spoken::FieldBox> fieldBoxes(const QString& documentID);
    // Where each field's value lies on the page, in words, from the
    // document's stored text; none without a store or a readable text.
    std::map<std::string, Anchors::Anchor> spokenAnchors(const QString& documentID);
    // The matches of `text` in the document's stored text, at most 500, in
    // reading order; none for a blank text, without a store or a readable
    // text. Never fails.
    std::vector<FindInDocument::Hit> find(const QString& text, const QString& documentID);
    // Called as a document starts being shown: in the list the reviewer
    // steps through (the library in the library section, else the visible
    // review queue) keeps the prepared pages of that document and the three
    // after it and drops every other; then reads, opens and draws the first
    // page (`pageWidth` pixels wide) of the next two that are not prepared
    // yet, on a low-priority worker thread. Returns at once; the results
    // come back to `prefetched` and `originalCache` on the main thread. Does
    // nothing without a store or for a document not in that list.
    void prefetch(const QString& documentID, int pageWidth = prefetchPageWidth);
    // The width of the page drawn ahead when the caller names none.
    static constexpr int prefetchPageWidth = 580;
    // (end of the detail pane's page column)

    // Detail pane: line items and signed copies (the fields column's further
    // sections)
    //
    // The document's stored invoice lines by position; none without a store
    // or when the read fails.
    std::vector<LineItems::Line> lineItems(const QString& documentID);
    // The document's signed copies, newest first; none without a store or
    // when the read fails.
    std::vector<SignatureEventRecord> signedCopies(const QString& documentID);
    // Opens the sign section on the document, signing over `over` when given;
    // the section shown now (review when none) is where signing returns to.
    // Ends the detail pane's editing mode.
    void startSigning(const QString& documentID,
                      const std::optional<SignatureEventRecord>& over = std::nullopt);
    // Saves the signed copy's PDF where the user chooses (through
    // `chooseSavePlace`, offered `suggestedName`) and shows the saved file
    // (through `showSavedFile`). A copy that cannot be read, or a place that
    // cannot be written, becomes the blocking report; a cancelled choice
    // does nothing. The file is written whole or not at all.
    void exportSignedCopy(const SignatureEventRecord& copy, const QString& suggestedName);
    // Set by the window: a save panel for PDF files that starts with the
    // suggested name and calls back with the place chosen (never when
    // cancelled).
    std::function<void(const QString& suggestedName, std::function<void(const QString&)>)>
        chooseSavePlace;
    // Set by the window: shows a saved file in the file manager.
    std::function<void(const QString& path)> showSavedFile;
    // (end of the detail pane's line items and signed copies)

private:
    // The typed search: runs it and rebuilds the library alone.
    void refreshSearch();
    // Counts every match of `query` in the background; the count is kept
    // only while the search it belongs to is still the current one.
    void countSearch(const SearchQuery& query);
    // The model's way to an item's sentences and dates.
    // The vendor names come from `vendors`, or the model's own map without it.
    ReviewItemContext itemContext(const VendorMap* vendors = nullptr) const;

public:
    // Approval, duplicates, bundles

    // What was approved lately in the newest open period: how many, and the
    // three with the highest ledger numbers, highest first.
    struct RecentApproved {
        std::int64_t count = 0;
        std::vector<DocumentRecord> latest;
    };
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
    // Closes a period; documents still in review set `closePrompt`, any other
    // refusal `errorMessage`.
    void close(const QString& periodID, bool acceptPending);
    RecentApproved recentApproved() const;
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
    // The id of the item right after `documentID` in `items` (none when it is
    // the last or not there), and the id of the first item.
    static QString nextAfter(const ReviewItems& items, const std::string& documentID);
    static QString firstOf(const ReviewItems& items);

    // Bulk approval: the queued documents selected together (in queue
    // order), whether an item carries a warning, and approving a list of
    // documents one by one with one summary event, one confirmation and one
    // undo step for the whole batch.
    ReviewItems bulkCandidates() const;
    static bool hasWarnings(const ReviewItem& item);
    // The sentence of an item's first warning; empty without one.
    static QString firstWarning(const ReviewItem& item);
    // Runs on the worker pool with its progress in `busy`; returns at once.
    // The tally, the reload, the confirmation and the undo step follow on
    // the main thread once the last document is done. The undo step runs
    // the same way.
    void approveAll(const QStringList& documentIDs);

    // The period's name in the interface language.
    QString label(const PeriodRecord& period) const;

    // Set while an undone approval is being repeated: the approval then
    // registers no second undo step but leaves the id and number it
    // approved under in `replayedApproval`, for the step to follow.
    bool replayingUndo = false;
    std::optional<std::pair<QString, QString>> replayedApproval;

public:
    // Failure report, prompts, moving and restoring the store

    // Reopens the prompt's closed period for the reason typed; a refusal
    // keeps the prompt for another try.
    void reopen(const ReopenPrompt& prompt, const QString& reason);
    // Moves the prompt's approved document to the period of its new date:
    // the booked entry becomes a void and a copy is booked there.
    void move(const MovePrompt& prompt);

    // Asks for a place (through `chooseFolder`) and moves the store there.
    void chooseMoveDestination();
    // Copies the open store into `chosen` (under its folder's name, "Store"
    // becoming "Rizozazez Zudur Store"), proves the copy, opens it and works
    // on it from then on; the old folder stays until the user trashes it.
    // Changes wait while the copy is made. Any failure leaves the store
    // where it was, open and locked.
    void moveStore(const std::filesystem::path& chosen);
    // The folder a move into `chosen` copies the store folder `current` to.
    static std::filesystem::path moveTarget(const std::filesystem::path& current,
                                            const std::filesystem::path& chosen);
    // Lays the backup's snapshot out beside `target` (empty or absent), opens
    // it there with this computer's key or else the recovery words, marks
    // documents whose original is missing, moves it into `target` and works
    // on it from then on. Returns the sentence to show in the restore sheet,
    // none on success; nothing appears in `target` before the restore is
    // whole, and nothing laid out stays after a failure.
    std::optional<QString> restore(const StoreRestore::Found& found,
                                   const std::optional<std::string>& snapshot,
                                   const std::filesystem::path& target, const QString& words);
    // Moves of the store whose copy is still being made.
    int movesRunning = 0;
    // Whether a move's copy has started: from then on nothing is written to
    // the store. Before it, a backup that was running finishes its writes.
    bool moveCopying = false;

    // Set by the window: shows a folder chooser with a button title and a
    // message, and calls back with the folder chosen (never when cancelled).
    std::function<void(const QString& prompt, const QString& message,
                       std::function<void(const std::filesystem::path&)>)>
        chooseFolder;
    // Set where the store care runs: starts checking every file of the open
    // store, and asks for a backup folder.
    std::function<void()> startVerification;
    std::function<void()> chooseBackupPlace;
    // Set where income is handled: the follow-up actions a failure offers
    // for the income it concerns.
    std::function<std::vector<Blocked::Action>(const std::exception&,
                                               const std::optional<QString>&)>
        incomeFollowUps;
    // Moves a folder to the user's trash; whether it went.
    std::function<bool(const std::filesystem::path&)> moveToTrash;

public:
    // Starts the copy of a move once no backup copy or store check runs: their
    // rows would otherwise be written after the copy, in the old folder.
    void startMoveWhenQuiet();

private:
    std::function<void()> waitingMove_;
    void finishMove(const std::shared_ptr<Store>& moved, const std::filesystem::path& from,
                    const std::filesystem::path& target, std::exception_ptr failure,
                    const QString& entry);
    void failMove(const QString& sentence);
    void switchToCopy(const std::filesystem::path& from, const std::filesystem::path& target);

private:
public:
    // Sidebar filters (saved searches)

    // The store's saved searches in their kept order; the starting searches
    // while none are kept, nothing without a store.
    std::vector<Search::Saved> savedSearches() const;
    // Removes every saved search with the id `id` from the kept list and
    // reloads; the window's undo puts the whole list back as it was (it has
    // no redo). A failure becomes the blocking report.
    void deleteSaved(const QString& id);
    // (end of sidebar filters)

    // Sidebar places and navigation (kit47c)

    // A main section as the sidebar's places and the main menu list it.
    struct Place {
        Section section;
        // English; shown through L.
        const char* title;
    };
    // The six places in the main menu's order (its Ctrl+1 … Ctrl+6).
    static const std::vector<Place>& places();
    // Switches the main window to `section`. The ledger keeps the selected
    // period, else selects the newest open one, else the newest; the library
    // and the review queue clear the search first. The section is written
    // only when it changes, so observers see nothing when it is already shown.
    void go(Section section);
    Q_INVOKABLE void go(int section) { go(static_cast<Section>(section)); }
    // (switcherBusinesses is the businesses' own, below.)
    // Makes the business with this id the active one, here and for this store
    // folder on this computer, then shows its review queue from the top with
    // the toast "Showing <name>". Does nothing without a store or when that
    // business is already active. An id of no live business leaves the store's
    // default business active, and the toast names that one.
    Q_INVOKABLE void switchBusiness(const QString& id);
    // (end of sidebar places and navigation)

public:
    // Adding documents by hand, the intake report, watched folders and
    // their scans and timers (intake)

    // Takes in files the user handed over (chosen, dropped on the window or
    // on the tray item): notes files from the accountant are imported,
    // received bundles are read for their notes (or offered for opening
    // without an ordinary store), folders are expanded (their files in name
    // order, subfolders entered, hidden ones left out), and the rest is taken
    // in one file at a time on the worker pool, each file's name standing in
    // `busy` while it is read and the model reloading after each. The run
    // ends with the toast that sums it up, the review section when documents
    // came, and the intake report when files were refused. "Nothing to add
    // there." when nothing is left to take in. Does nothing more without a
    // store or when the edit gate refuses. The drop-inbox folder `inbox`,
    // when given, is removed once the run is over (unless the bundle offered
    // for opening lies in it).
    void addDocuments(const std::vector<std::filesystem::path>& files, bool fromMenuBar,
                      const std::optional<std::filesystem::path>& inbox);
    // The folder drop-inbox folders are made in; empty for
    // DroppedFiles::inboxRoot().
    std::filesystem::path dropInboxRoot;
    // Takes a drop of files and of files other programs promise to write (a
    // message dragged out of a mail program). Without promises the files go
    // to addDocuments at once. Otherwise the promises are asked to write into
    // a fresh drop-inbox folder while "Receiving N dropped items…" stands in
    // `busy`; once they have all answered, or `dropPatience` has passed, the
    // files followed by what arrived are taken in with that folder, or, with
    // nothing at all, the folder goes and the toast says to save the message
    // as a file. False when the drop held neither files nor promises.
    bool takeDrop(const std::vector<std::filesystem::path>& files,
                  const std::vector<std::shared_ptr<FilePromise>>& promises, bool fromMenuBar);
    // How long the promised files of a drop may take to arrive.
    std::chrono::milliseconds dropPatience = DroppedFiles::promisePatience;
    // Deletes a drop-inbox folder, unless the bundle offered for opening lies
    // inside it.
    void discardInbox(const std::filesystem::path& inbox);
    // Asks for documents, files and folders at once (through
    // `chooseDocumentFiles`, the window's chooser) and takes the chosen ones
    // in with addDocuments. Cancelling does nothing.
    Q_INVOKABLE void chooseDocuments();
    std::function<void(std::function<void(std::vector<std::filesystem::path>)>)>
        chooseDocumentFiles;
    // Imports an accountant's notes file (its bytes, and where it came from)
    // into the open store; confirmed in `toast`, a file that is no notes file
    // becomes the blocking report. Nothing without a store.
    void importNotes(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& from);
    // Reads a notes file handed over off the main thread, its size looked at
    // first, and imports it.
    void readNotesAside(const std::filesystem::path& file);
    // The files the last run refused, with why, while the report shows.
    using OptionalIntakeRefusals = std::optional<IntakeRefusals>;
    RZ_OBSERVED(OptionalIntakeRefusals, intakeReport, setIntakeReport, {})

public:
    // Asks for a folder (through `chooseFolder`) and watches it: owner
    // profile, an open store and the edit gate's consent first.
    Q_INVOKABLE void chooseFolderToWatch();
    // Adds `folder` as a watched folder, restarts the watchers and scans it;
    // a failure goes to `errorMessage`.
    void watchFolder(const std::filesystem::path& folder);
    // Stops every folder watcher and starts one per enabled watched folder
    // that can be found, then the timers, then scans every enabled folder.
    // Without a store only the stopping.
    void startWatching();
    // Stops and forgets every folder watcher and retry.
    void stopFolderWatchers();
    // Forgets a watched folder: its messages and per-file state go in one
    // write with an event saying so; the documents it brought stay.
    void stopWatching(const SourceRecord& source);
    // Scans one watched folder in the background; its name stands in `busy`
    // meanwhile. New documents are announced in `toast` and a notice.
    void scan(const SourceRecord& source);
    // Scans every enabled watched folder (not for the accountant).
    void scanAll();
    // The hourly timer (overdue marking, reload, the period, overdue and
    // backup notices), made once, and the sweep every `syncMinutes`, made
    // anew.
    void scheduleSweep();
    // The sweep: every enabled folder, then every enabled mailbox of every
    // business, unless syncing is paused or the store is opened as the
    // accountant.
    void syncAll();
    // How long a folder whose files are still downloading waits for its next
    // scan, and the hourly timer's period; tests shorten them.
    std::chrono::milliseconds cloudRetryDelay{std::chrono::seconds(30)};
    std::chrono::milliseconds overdueInterval{std::chrono::seconds(3600)};
    // The clock the wait before a folder's next scan runs on: one that keeps
    // counting while this computer sleeps. Tests put their own in its place.
    std::shared_ptr<ContinuousClock> retryClock = ContinuousClock::boottime();
    // Scans the folder again once `cloudRetryDelay` has passed, if it is
    // still listed and enabled then; replaces a rescan of it still waiting.
    void scanAgainSoon(const SourceRecord& source);
    // The folder watchers by source id, the pending rescans and the timers.
    const std::map<std::string, std::shared_ptr<FolderWatcher>>& folderWatchers() const {
        return folderWatchers_;
    }
    bool rescanPending(const std::string& sourceID) const {
        return cloudRetries_.contains(sourceID);
    }
    QTimer* overdueTimer() const { return overdueTimer_; }
    QTimer* sweepTimer() const { return sweepTimer_; }

private:
    struct IntakeRun;
    void takeNextFile(std::shared_ptr<IntakeRun> run);
    void finishIntake(IntakeRun& run);
    std::map<std::string, std::shared_ptr<FolderWatcher>> folderWatchers_;
    // Each waiting rescan, stopped by its stop source.
    std::map<std::string, std::shared_ptr<std::stop_source>> cloudRetries_;
    QTimer* overdueTimer_ = nullptr;
    QTimer* sweepTimer_ = nullptr;

public:
    // (end of intake)

    // In the review queue while in review, else in the library of all kinds.
    void openDocument(const QString& documentID);

private:
    // Runs an invoice change; true when it was stored (and reloaded).
    bool income(const QString& invoiceID, const std::function<void(Income&, Instant)>& body);

    // Store care: the lock heartbeat (backups, store checks and the disk check
    // are the store care facet's)

public:
    // Every `lockEvery` refreshes the lock this process holds on the open
    // store; replaces a running heartbeat.
    void startLockHeartbeat();
    // One refresh. When another computer or process has taken the lock over,
    // the store is closed here with a report saying why.
    void refreshLock();
    // Stops the heartbeat and the care timer.
    void stopStoreCare();

    // The lock's timer; none while no store is open.
    QPointer<QTimer> lockTimer;

    // Stops a timer and lets it go once its signal has returned.
    static void retireTimer(QPointer<QTimer>& timer);

private:
    void closeTakenOverStore(const std::filesystem::path& folder);

private:
    void attachLocked(StorePtr store, const std::filesystem::path& folder);

public:
    // While set, attaching leaves the launch state at setup: the assistant
    // that made the store stays on screen instead of being built again.
    bool attachKeepsSetup_ = false;

private:
    void logStoreOpened(const Store& store, const std::filesystem::path& folder);
    void restoreActiveBusiness(Store& store, const std::filesystem::path& folder);
    void selectAfterAttach(bool ordinary);
    void releaseLock(const std::filesystem::path& folder);
    void releaseUnattachedLock(const std::filesystem::path& folder);
    // Releases the lock of a folder whose store is no longer the open one,
    // or keeps it (refreshed with the open store's) until the work still
    // writing into that store has ended.
    void letGoOfFolder(const std::filesystem::path& folder, const std::shared_ptr<Store>& store);
    // Runs on the main thread when a store's last writing job has ended.
    void writersEnded();
    void refreshLingeringLocks(Instant now);
    // Blocks until no job writes into a store of `folder`.
    void waitForWritersIn(const std::filesystem::path& folder);
    struct LingeringLock {
        std::filesystem::path folder;
        std::optional<StoreLock::Holder> held;
        std::weak_ptr<Store> store;
    };
    std::vector<LingeringLock> lingeringLocks_;
    std::shared_ptr<StoreWriters> storeWriters_ = std::make_shared<StoreWriters>();
    void blockLock(const std::filesystem::path& folder, const QString& message,
                   std::function<void()> then);

public:
    // Pausing and resuming sync from the tray item's menu.
    // The end of a pause that lasts until the user resumes: far ahead, and
    // kept exactly under "Rizozazez.syncPausedUntil" as whole seconds.
    static Instant pauseUntilResumed();
    // Pauses sync until `until`: keeps it in the preferences, stops the mail
    // watchers, redraws the tray item and confirms in `toast`.
    void pauseSync(Instant until);
    // Ends a pause in force (nothing otherwise): forgets it, starts the mail
    // watchers again and redraws the tray item. No toast.
    void resumeSync();
    // The time from `then` to `now` as the screens say it: "just now", then
    // minutes, hours and days ago.
    static QString relative(Instant then, Instant now);
    // A moment as a short clock time in `calendar`'s zone: "HH:mm" within
    // the day of `now`, else with the day and month ("d MMM HH:mm" in
    // English, the interface locale's own arrangement otherwise).
    static QString shortTime(Instant when, Instant now, const LocalCalendar& calendar);
    // (end of the tray item's pause of sync)

public:
    // Document list: the library read in windows, clicks on
    // rows, saving the search, search marks and snippets, opening a mail,
    // merging and e-mailing the selection, and the open notes.

    // How many documents the library lists in the store without a search
    // (under its kind and merge filter), however many of them are read.
    using NoteCounts = std::map<QString, std::int64_t>;
    RZ_OBSERVED(qint64, libraryListed, setLibraryListed, 0)
    // The library's rows for the present kind, filter and search are still
    // being read on the worker pool; the list shows the previous ones.
    RZ_OBSERVED(bool, libraryReading, setLibraryReading, false)

public:
    // Per document id, how many notes of the other party are unresolved:
    // the accountant's under the owner profile, the owner's under an
    // accountant's. Empty without a store or when they cannot be read.
    RZ_OBSERVED(NoteCounts, openNotes, setOpenNotes, {})

public:
    // The library's rows read so far without a search; a reload reads as
    // many again, so the list keeps what was scrolled to. Back to one window
    // when the kind or the merge filter changes.
    std::int64_t libraryWindow = 500;
    // Whether the library without a search lists more documents than it holds.
    bool canFetchMoreLibrary() const;
    // Reads the next window of the library's documents, in the library's
    // order, and appends them to `library`. Nothing while searching; a
    // failure goes to `errorMessage`.
    void fetchMoreLibrary();
    // A click on a row of a list showing `items` (in their order): Ctrl
    // toggles the row in the multi-selection, Shift extends it from the
    // selected row, a plain click selects the row alone.
    void click(const QString& documentID, const ReviewItems& items,
               Qt::KeyboardModifiers modifiers);
    // Saves the trimmed search line as a saved search, unless one has
    // exactly that query; confirmed in `toast`.
    void saveCurrentSearch();
    // The terms of the search line to mark in the library; none elsewhere.
    std::vector<QString> searchMarks() const;
    // A full-text snippet with its bracketed hits as marked runs.
    static std::vector<MarkedRun> snippet(const QString& text);
    // Opens one message in the mail program. This platform has no way to
    // open a message by its Message-ID: always false, and the caller shows
    // the mail's fallback text.
    bool openInMail(const Search::Email& email);
    // Joins the documents' pages, in the order given, into one new document
    // in review; the documents stay as they are. Needs two ids or more.
    void merge(const QStringList& documentIDs);
    // Prepares an e-mail (`emailDraft`) with the selected documents
    // attached: the multi-selection when it holds two or more, else the
    // selected document of the current section.
    void emailSelection();

private:
    // The kind and merge filter `libraryWindow` was read for.
    std::optional<std::pair<OptionalKind, LibraryFilter>> libraryWindowFor_;
    // Rereads the library's rows and how many it lists, and nothing else:
    // another kind, filter or search changes only those. With `search`, the
    // search field's text is searched for again first. `then` runs once the
    // rows are shown: at once, or back on the main thread when they are
    // read in the background.
    void reloadLibrary(bool search, std::function<void()> then);
    // Takes `text` as the searched text and shows what it asks for; the
    // query to run, none when there is nothing to search.
    std::optional<SearchQuery> beginSearchQuery(const QString& text);
    // What one search found, read anywhere and shown on the main thread.
    struct SearchRead {
        std::optional<SearchEmails> emails;     // none when they could not be read
        std::optional<Search::Results> results; // none when the search failed
        TextMap snippets;
    };
    static SearchRead readSearch(Store& store, const SearchQuery& query,
                                 bool includeRejected, Search::Sort sort);
    void showSearchRead(SearchRead read, const SearchQuery& query);
    // A bulk approval is running on the worker pool; another asked for
    // meanwhile is refused.
    bool approvingTogether_ = false;
    // The library read last asked for; an older one coming back is dropped.
    std::uint64_t libraryReadSerial_ = 0;
    // Asks, on the worker pool, whether the vendor of the document just
    // approved may now be trusted: counting its clean approvals reads every
    // document of the vendor. The offer shown stays until the latest read
    // lands; an answer to an offer meanwhile drops the read.
    void readTrustOffer(const std::string& documentID);
    LatestRead trustRead_;

public:
    // How many documents the business holds, of each kind and from each
    // origin. Over many documents these are the reload's longest reads.
    struct DocumentCounts {
        std::int64_t documents = 0;
        KindCounts kinds;
        SourceStats sources;
    };

private:
    static DocumentCounts readDocumentCounts(Connection& db, const std::string& businessID);
    void showDocumentCounts(DocumentCounts counts);
    // Whose counts are on show: a reload of that store's same business
    // leaves them standing and has the library's background read, which
    // follows it, read them again in the same snapshot; another store or
    // business reads them with the rest.
    std::weak_ptr<Store> countsStore_;
    std::string countsBusiness_;
    // The counts last asked for, and whether a background read still owes
    // them: any library read started meanwhile reads them, and those of the
    // latest request land whichever library read they came with.
    std::uint64_t countsSerial_ = 0;
    bool countsOwed_ = false;
    // The one undo step of a bulk approval in `books`: takes back every
    // document of `batch` the ledger lets go of.
    void registerUndoBatch(const std::shared_ptr<Store>& books, const QStringList& batch,
                           long long approved);
    // (end of document list)

public:
    // (detail pane's fields column)
    // Saves typed field values, in the order given, each through the edit
    // gate and the ledger's reviewer edits in a transaction of its own; a
    // refused value becomes the blocking report and the others are still
    // saved; the model reloads after each value stored.
    void saveDrafts(const QString& documentID,
                    const std::vector<std::pair<std::string, std::string>>& drafts);
    // Keeps a document whose number an issued invoice carries as a document
    // of its own; through the edit gate, then reloads.
    void keepBoth(const QString& documentID);
    // Gives a document with a rate of its own the rate of its day again;
    // through the edit gate, then reloads.
    void useDaysRate(const QString& documentID);
    // (end of detail pane's fields column)

    // Detail pane: actions bar and document links row

    // The mail the document came in; none without a store, when it came
    // from no mail, or when the lookup fails.
    std::optional<Search::Email> emailFor(const QString& documentID);
    // (liveBusinesses and moveDocument are the businesses' own, below.)
    // (signedCopies and startSigning are the fields column's, above.)
    // (end of detail pane's actions bar and document links row)
    // Statistics screen and search filter chips

    // The values a filter field offers: the business's currencies in use,
    // its categories not archived, or the catalog's own suggestions.
    std::vector<std::string> filterValues(const SearchQuery::Choice& choice);
    // Adds a filter of `key` to the search line: with a value the search
    // runs, without one the search field takes the focus for the value.
    void addFilter(const std::string& key, const std::optional<std::string>& value);
    // A chip's value was chosen: a list field toggles it (the filter goes
    // when its last value does), a single-value field takes it alone. The
    // filter keeps its negation; the search runs.
    void chooseFilterValue(const SearchQuery::Filter& filter, const std::string& value);
    // Switches the filter between keeping and leaving out; the search runs.
    void toggleFilterNegation(const SearchQuery::Filter& filter);
    // Takes the filter out of the search line; the search runs.
    void removeFilter(const SearchQuery::Filter& filter);
    // (end of statistics screen and search filter chips)

public:
    // Adding a mailbox and choosing its folders (the mailbox sheets)

    // One mail service the add-mailbox sheet offers.
    struct MailProvider {
        QString id;
        // Shown as it is: the services' own names, "Other (IMAP)" localized.
        QString name;
        // Localized: how to get a password that signs in over IMAP there.
        QString help;
    };
    // "gmail", "icloud", "fastmail", "outlook", "other", in display order.
    static std::vector<MailProvider> mailProviders();
    // How a browser sign-in ended: the mailbox was added, or failed with a
    // message, or the user cancelled it (nothing to report).
    struct SignInOutcome {
        enum class Kind { added, failed, cancelled };
        Kind kind = Kind::cancelled;
        QString message;

        bool operator==(const SignInOutcome&) const = default;
    };
    using FolderChoices = std::vector<MailboxSource::FolderChoice>;
    // A mailbox's folders, or the text of why they could not be listed.
    using FolderListing = std::variant<FolderChoices, QString>;
    // What the mailbox operations reach outside the model. An empty member
    // takes this computer's own: the keyring, the resolver, the browser and
    // the process's network gate. Tests hand in their servers.
    struct MailAccess {
        // Given the model's e-mail renderer, which the program's mailboxes draw
        // receipt e-mails with.
        std::function<MailboxSource(Store&, std::shared_ptr<EmailRenderer>)> source;
        std::function<MailServerSettings(const std::string& address, bool useNetwork, Instant now)>
            lookup;
        std::function<std::optional<OAuthClient>(const std::string& provider)> oauth;
        std::function<void(const std::string& url)> openBrowser;
        std::function<void()> bringToFront;
        // How long a browser sign-in waits for the browser's answer.
        std::chrono::milliseconds signInTimeout{std::chrono::seconds(300)};
        // How long the server lookup may take before it is given up.
        std::chrono::milliseconds lookupLimit{std::chrono::seconds(4)};
    };
    MailAccess mailAccess;

    // Looks the address's server up off the main thread and hands the
    // settings to `then` on it; asks the network only while the settings
    // allow mail-server lookups. Never fails: a guess means nothing found.
    void lookUpMailServer(const QString& address, std::function<void(MailServerSettings)> then);
    // Signs in in the browser and adds the mailbox with the grant; `then`
    // gets the outcome on the main thread. Requesting a stop on the answer
    // cancels the wait for the browser.
    std::shared_ptr<std::stop_source> signInMailbox(const QString& provider,
                                                    const QString& address, LocalDate since,
                                                    bool startSync,
                                                    std::function<void(SignInOutcome)> then);
    // Checks the password against the server and adds the mailbox; `then`
    // gets none on success, else the message to show, on the main thread.
    // The model's copy of the password is wiped once the check is over.
    void addMailbox(const QString& provider, const QString& host, std::uint16_t port,
                    std::optional<ServerAddress::Security> security, const QString& address,
                    QString password, LocalDate since, bool startSync,
                    std::function<void(std::optional<QString>)> then);
    // Lists a mailbox's folders off the main thread, each marked when the
    // mailbox reads it.
    void loadFolders(const SourceRecord& source, std::function<void(FolderListing)> then);
    // Writes a changed mailbox row in the background, then reloads and
    // restarts the mail watchers; a failure goes to `errorMessage`.
    void saveMailbox(const SourceRecord& source);

private:
    MailboxSource mailboxSourceFor(Store& store) const;
    void finishAddingMailbox(const SourceRecord& record, bool startSync);
    // (end of the mailbox sheets)

public:
    // The sources screen: syncing and watching mailboxes, signing a mailbox
    // in again, its sender lists and its removal.

    // The mailbox service over `store`, as every mailbox operation makes it.
    MailboxSource mailboxService(Store& store) const { return mailboxSourceFor(store); }
    // Syncs one mailbox on the worker pool; its progress lines go to
    // `mailProgress` meanwhile. At most one sync per mailbox runs: a second
    // request is dropped. A failure's sentence goes to `mailErrors`; new
    // documents are announced in `toast` and a notice. Nothing without a store.
    void syncMailbox(const SourceRecord& source);
    // Brings the mailbox watches in line with the enabled mailboxes (none
    // while syncing is paused, for the accountant or without a store).
    void startMailWatchers();
    // Ends every mailbox watch.
    void stopMailWatchers();
    // A mailbox's watch heard of new mail: syncs it unless it is gone or
    // already syncing.
    void newMailArrived(const std::string& sourceID);
    // Signs an OAuth mailbox in again in the browser and replaces its
    // stored sign-in; on success its error goes, it syncs and is watched.
    // `then` gets the outcome on the main thread.
    void signInAgain(const SourceRecord& source, std::function<void(SignInOutcome)> then);
    // Saves the mailbox's "always" (`allow`) or "never" sender list; an empty
    // list is stored as none.
    void setSenders(const SourceRecord& source, bool allow, const std::vector<std::string>& senders);
    // Removes the mailbox in the background (its documents stay), clears the
    // source selection and confirms in `toast`; a failure goes to `errorMessage`.
    void removeMailbox(const SourceRecord& source);
    // (end of the sources screen)

public:
    // E-mail drafts: making them, their template values, their attachments,
    // and handing them to the mail program or saving their files.

    // E-mails documents, each with the chosen copy, through the outbox's
    // prepared copies; a preparation that fails becomes the blocking report
    // and no draft is made. Nothing without a store or documents.
    void email(const std::vector<Outbox::Item>& items);
    // E-mails one document: its signed copy `signedCopyID` (a signature
    // event), else its original.
    Q_INVOKABLE void emailDocument(const QString& documentID, const QString& signedCopyID = {});
    // E-mails a bundle just built to the accountant, its parts as they are.
    void openInMail(const BundleResult& bundle);
    // E-mails a payment reminder to the invoice's client, with the invoice's
    // original attached when it can be prepared.
    void remind(const InvoiceItem& item);
    // E-mails the support log file to the support address.
    void emailSupport(const std::filesystem::path& attaching);
    // Makes the diagnostics archive (makeDiagnostics) and hands it to
    // support: attached to a draft in the e-mail sheet while a business is
    // open, else to the mail program, else shown in the file manager beside
    // a "mailto:" message. A failure to write it goes to `errorMessage`.
    void contactSupport();
    // Where support drafts go; empty when the build sets none.
    static std::string supportAddress();
    // Chooses the template when asked (or when the draft's is gone) and fills
    // the subject and text from it in the template's own language; without
    // a template subject and text stay as they are.
    void render(EmailDraft& draft, bool pickTemplate);
    // The size and SHA-256 of each file, in order; an unreadable file has
    // size 0 and an empty checksum.
    static std::vector<EmailDraft::Attachment>
    attachments(const std::vector<std::filesystem::path>& files);
    // The values a template is filled with for this draft, and fixed values
    // of a made-up October 2026 hand-over for the template editor's preview.
    EmailTemplates::Values emailValues(const EmailDraft& draft);
    EmailTemplates::Values sampleEmailValues() const;
    // The instant's day in the user's calendar and time zone.
    std::optional<LocalDate> localDay(Instant instant) const;
    // Attaches another copy of a document: the entry takes it at once, the
    // attachments are prepared again. Returns the sentence of a preparation
    // that failed (the attachments then stay as they were).
    std::optional<QString> changeCopy(EmailDraft& draft, const std::string& documentID,
                                      const Outbox::Copy& to);
    // Re-saves the PDF attachments with smaller images, leaving signed PDFs
    // and PDFs with embedded files alone, and notes what it gained.
    void compressAttachments(EmailDraft& draft);
    // Opens one message per message group in the mail program (or, when it
    // takes no attachments, shows the files and opens a "mailto:" address),
    // records the hand-off, stamps a reminded invoice and closes the draft.
    // The mail program runs off the main thread, which it may hold for
    // seconds a message; `done` then gets, on the main thread, the sentence
    // of a recipient the mail program cannot take (the draft stays open and
    // nothing is recorded), or none. Without a store nothing happens and
    // `done` gets none at once.
    void handOff(const EmailDraft& draft, std::function<void(std::optional<QString>)> done = {});
    // Asks for a folder, then saves the attachments there (see below). `done`
    // gets the sentence of a refusal, or none once saved; never called when
    // the choice is cancelled.
    void saveInstead(const EmailDraft& draft,
                     std::function<void(std::optional<QString>)> done = {});
    // Copies the attachments into `folder` and shows them there, then closes
    // the draft. Only a regular file of the same name is replaced: a folder,
    // a link or anything else at a target refuses the whole save with a
    // sentence, before anything is copied; an attachment that already is
    // the target is left as it is.
    std::optional<QString> saveAttachments(const EmailDraft& draft,
                                           const std::filesystem::path& folder);
    // Stores the contact's preferred template (none: the usual one) and
    // reloads; a failure becomes the blocking report and nothing reloads.
    // Nothing without a store.
    void setContactTemplate(const QString& contactID, const std::optional<QString>& templateID);
    // What the event log keeps of a hand-off.
    Outbox::HandOff handOffRecord(const EmailDraft& draft,
                                  const std::vector<std::string>& recipients) const;

private:
    // What follows the mail program's answer on the main thread: the toast,
    // or the fallback of the shown files and the "mailto:" address when it
    // took not every message; then the record, the reminder's stamp and the
    // draft closed.
    void finishHandOff(const EmailDraft& draft, const std::vector<std::string>& recipients,
                       bool composed, const std::function<void(std::optional<QString>)>& done);
    EmailDraft newDraft(EmailTemplateRecord::Key key, EmailDraft::Purpose purpose,
                        const std::string& to);
    std::map<std::string, std::string>
    documentValues(const std::string& vendor, const std::optional<std::string>& number,
                   const std::optional<LocalDate>& date, const std::optional<Money>& amount,
                   const std::optional<LocalDate>& due, const std::optional<std::string>& ledgerNo,
                   const std::optional<std::string>& origin) const;
    std::vector<EmailDraft::CopyChoice> copyChoices(const std::string& documentID);
    // (end of e-mail drafts)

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
    // Stores a complete set of settings for the active business, reads them
    // back into `settings` and applies their export defaults; a failure goes
    // to `errorMessage` and leaves `settings` as it was. Nothing without a
    // store.
    void saveSettings(const AppSettings& updated);
    // Set by the window: modal panels for JSON files, answering the place
    // chosen, or none when cancelled.
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName)>
        chooseRulesSavePlace;
    std::function<std::optional<std::filesystem::path>()> chooseRulesFile;
    // (end of rules screens)

public:
    // ---- Review selection, page prefetch and saved searches ----
    // The list item of a document: the review queue's first, else the
    // library's; none when neither lists it.
    std::optional<ReviewItem> item(const QString& documentID) const;
    // The same item where it stands in the model's lists, for a presenter
    // that reads it in place (valid until the next reload).
    const ReviewItem* listedItem(const QString& documentID) const;
    // Whether reads started by `prefetch` are still on their way back.
    bool prefetchReading() const { return !prefetchReading_.isEmpty(); }

private:
    // Takes a prefetched file back on the main thread: caches the file and
    // keeps its opened document while it is still wanted.
    void prefetchArrived(const std::shared_ptr<Store>& books, const OriginalFile& file,
                         const std::shared_ptr<OriginalPages>& opened, const QImage& firstPage);
    // The documents whose prepared pages the last prefetch keeps, and those
    // being read now.
    IDSet prefetchKeep_;
    IDSet prefetchReading_;
    // Opened PDFs must go while the PDF library still stands: when the
    // application ends, even when the model outlives it.
    bool prefetchReleasedAtTheEnd_ = false;
    // (end of review selection)

public:
    // ---- Rule editor ----
    // (end of rule editor)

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
public:
public:
    // ---- E-mail templates: the settings window's editor ----
    // What a template operation made (the new template) or why it failed.
    struct EmailTemplateEdit {
        std::optional<EmailTemplateRecord> made;
        std::optional<QString> problem;
    };
    // Each runs one write of the open store's templates, then reloads; the
    // answer is the failure's sentence, none on success. Without a store
    // they do nothing and answer none.
    // A new own template of the active business in the interface language.
    EmailTemplateEdit newEmailTemplate();
    EmailTemplateEdit duplicateEmailTemplate(const QString& id);
    std::optional<QString> saveEmailTemplate(const QString& id, const QString& name,
                                             const QString& subject, const QString& body);
    std::optional<QString> resetEmailTemplate(const QString& id);
    std::optional<QString> deleteEmailTemplate(const QString& id);
    // The preview's sample values made in `language` when it is a shipped
    // one, else in the interface language.
    EmailTemplates::Values sampleEmailValues(const std::string& language) const;
    // (end of e-mail templates)

public:
    // ---- Businesses: edit gate, lifecycle, moving, switcher ----
    // Why the open books cannot be changed (a received bundle's copy, an
    // archived business), or nothing when they can. Reads only the model.
    std::optional<QString> readOnlyReason() const;

    // The store's businesses that are not deleted, oldest first; empty
    // without a store or when they cannot be read. Read afresh each time.
    std::vector<EntityRecord> businesses() const;
    // Those of `businesses()` that are not archived, and those that are.
    std::vector<EntityRecord> liveBusinesses() const;
    std::vector<EntityRecord> archivedBusinesses() const;
    // The businesses the switcher offers, in the store's order: those not
    // archived and the active one even when archived; empty without a store.
    std::vector<EntityRecord> switcherBusinesses() const;

    // What the new-business sheet sends.
    struct NewBusinessForm {
        QString name;
        QString country;
        QString currency;
        bool vatRegistered = true;
        QString vatNumber;
    };
    // Adds a business to the open store (starting categories in the
    // interface language, January as the fiscal year's start) and makes it
    // the active one. Answers nothing on success, else the sentence for the
    // sheet; nothing is written then.
    std::optional<QString> addBusiness(const NewBusinessForm& form);

    // Archives or unarchives the business `id`; only the owner of an ordinary
    // store does. Archiving the active business switches to another live one.
    // A refusal goes to `blocked`; success restarts the watchers and toasts.
    Q_INVOKABLE void setArchived(const QString& id, bool archived);
    // Deletes the business `id` once `typedName` (blanks trimmed at both ends)
    // is its exact name and nothing binding was done in it: its mailboxes'
    // secrets go from the keyring, its files to the store's trash. Answers
    // nothing on success, else the sentence for the delete sheet.
    std::optional<QString> deleteBusiness(const QString& id, const QString& typedName);
    // Whether the accountant may close and reopen the active business's
    // periods; through the edit gate.
    void setAccountantMayClose(bool mayClose);

    // Files the document under another business, through the edit gate; it
    // arrives there in review (an approved one stays here as a void). A
    // closed period's refusal offers to reopen it.
    void moveDocument(const QString& documentID, const QString& businessID);
    // The same document in the store's other businesses, oldest first; empty
    // with a single business, without a store or when it cannot be read.
    std::vector<Entities::AlsoIn> alsoIn(const QString& documentID) const;

private:
    // After a business's sources changed state: folder watchers, then mail.
    void restartBusinessWatchers();
    // (end of businesses)

public:
    // ---- Received copies, profile of this computer, notes ----
    // Opens a received bundle (a ZIP part or an unpacked folder) as a
    // read-only copy under the accountant's name, trimmed of spaces and tabs
    // and remembered for the next time. Returns at once: the copy is built on
    // the worker pool under a busy entry, then attached in place of the open
    // store and confirmed in `toast`; a bundle that does not open becomes the
    // blocking report and the open store stays.
    void openBundle(const std::filesystem::path& bundle, const QString& accountant);
    // Lets go of the open read-only copy, deletes it with its key, and goes
    // back to the store this computer used last (or the setup assistant).
    // Nothing when no copy is open.
    Q_INVOKABLE void closeBundle();
    // Saves the open store's notes as a notes file where the user chooses
    // (through `chooseNotesSavePlace`); "No notes yet…" when there are none,
    // nothing when the choice is cancelled.
    Q_INVOKABLE void saveNotesForOwner();
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName)>
        chooseNotesSavePlace;
    // The accountant's name last typed when opening a bundle on this
    // computer; none when there is none.
    std::optional<QString> lastAccountantName() const;
    // The name this computer writes on notes: the accountant's, else the
    // active business's, else "Owner" (stored as written, never translated).
    QString authorName() const;
    // Whether the open store was made on this computer (and is no received
    // copy): its profile is then the owner's for good.
    bool storeMadeHere() const;
    // Switches how this computer opens the store, proved by the store's
    // recovery key as typed (the words are never logged or kept). None on
    // success, with the watchers following the new profile and a toast;
    // otherwise the sentence to show, and nothing changed.
    std::optional<QString> changeProfile(const Profile& profile, const QString& words);
    // The document's notes, oldest first; empty without a store or when they
    // cannot be read.
    std::vector<AnnotationRecord> notes(const QString& documentID) const;
    // Adds a note under this computer's name and role (the edit gate is not
    // asked: notes are written in received copies and archived businesses
    // too); a blank note stores nothing. Reloads either way.
    void addNote(const QString& documentID, const QString& text);
    // Marks a note resolved or open again, whoever wrote it; reloads.
    void setNoteResolved(const QString& noteID, bool resolved);
    // (end of received copies, profile and notes)

    // Asks where to save a copy's bytes (through `chooseSavePlace`), writes
    // them whole or not at all and shows the file; a failed write becomes
    // the blocking report.
    void saveCopyBytes(std::vector<std::uint8_t> bytes, const QString& suggestedName);

public:
    // ---- Network policy, diagnostics and support ----
    // Rebuilds the network gate's policy from the settings and the mailboxes:
    // exchange rates, mail lookup and timestamps on or off, the paused
    // mailboxes refused. The other purposes and the extra hosts stay.
    void feedNetworkPolicy();

    // Writes the diagnostics archive (the store in numbers, the settings
    // that say nothing about anyone, the installation, the engine log) on
    // the worker pool under a busy entry. `done` gets the archive's path on
    // the main thread, or none after a failure, which goes to `errorMessage`.
    void makeDiagnostics(std::function<void(std::optional<std::filesystem::path>)> done);
    // Makes the archive, puts it on the clipboard and shows it in the file
    // manager; `done` gets the sentence to show, or none without an archive.
    void copyDiagnostics(std::function<void(std::optional<QString>)> done);
    // Shows the newest log file in the file manager (the log folder when
    // there is none yet); nothing while the log has no folder.
    Q_INVOKABLE void showLogs();
    // (end of network policy, diagnostics and support)

public:

private:
    AppServices services_;
    IncomeFacet* const income_;
    HandOverFacet* const handOver_;
    LedgerFacet* const ledger_;
    SigningFacet* const signing_;
    StoreCareFacet* const storeCare_;
    RatesFacet* const rates_;
    SettingsFacet* const settingsPane_;
    SetupFacet* const setup_;
    // The folder `heldLock` was taken on.
    std::optional<std::filesystem::path> heldLockFolder_;
    StatisticsSpan statisticsSpan_ = StatisticsSpan::last12;
    Sources allMailboxes_;
    AppSettings settings_;
    // `sheetShown` and `lettersActive` as last told, so that their readers
    // hear of each change.
    bool sheetShown_ = false;
    bool lettersActive_ = true;
    void followLettersActive();
};

} // namespace rz
