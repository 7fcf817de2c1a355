#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Log.h"
#include "ledger/AppSettings.h"
#include "model/AppServices.h"
#include "model/JobTicket.h"
#include "model/ModelTypes.h"
#include "model/ReviewItem.h"
#include "model/SearchMark.h"
#include "model/SearchTyping.h"
#include "records/CategoryRecord.h"
#include "records/EventRecord.h"
#include "records/SourceRecord.h"
#include "store/Store.h"
#include "store/StoreLock.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"
#include "model/Worded.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rz {

class BusinessFacet;
class Categories;
class EmailFacet;
class DetailFacet;
class DocumentsFacet;
class HandOverFacet;
class IncomeFacet;
class IntakeFacet;
class LedgerFacet;
class ReviewFacet;
class RatesFacet;
class SettingsFacet;
class SetupFacet;
class SigningFacet;
class StoreCareFacet;

// The one application model of the process: the state every screen reads and
// the operations every screen calls. Lives on the main thread; work that
// runs elsewhere hands its results back there.
class AppModel : public QObject {
    Q_OBJECT
    // First made: each facet reads the services as it is made.
    AppServices services_;
    // The sections' own state and operations, one facet each.
    RZ_FACET(IncomeFacet, income, "Income/IncomeFacet.h")
    RZ_FACET(HandOverFacet, handOver, "HandOver/HandOverFacet.h")
    RZ_FACET(LedgerFacet, ledger, "Ledger/LedgerFacet.h")
    RZ_FACET(SigningFacet, signing, "Sign/SigningFacet.h")
    RZ_FACET(StoreCareFacet, storeCare, "StoreCare/StoreCareFacet.h")
    RZ_FACET(DetailFacet, detail, "Detail/DetailFacet.h")
    RZ_FACET(IntakeFacet, intake, "Intake/IntakeFacet.h")
    RZ_FACET(EmailFacet, emails, "Email/EmailFacet.h")
    RZ_FACET(BusinessFacet, business, "Business/BusinessFacet.h")
    RZ_FACET(ReviewFacet, reviewing, "Review/ReviewFacet.h")
    RZ_FACET(RatesFacet, rates, "model/RatesFacet.h")
    RZ_FACET(SettingsFacet, settingsPane, "Settings/SettingsFacet.h")
    RZ_FACET(SetupFacet, setup, "Setup/SetupFacet.h")
    RZ_FACET(DocumentsFacet, documents, "Documents/DocumentsFacet.h")

public:
    using StorePtr = std::shared_ptr<Store>;
    using OptionalEntity = std::optional<EntityRecord>;
    using OptionalContact = std::optional<ContactRecord>;
    using Periods = std::vector<PeriodRecord>;
    using Categories = std::vector<CategoryRecord>;
    using VendorMap = std::map<std::string, VendorRecord>;
    using KindCounts = std::map<DocumentRecord::Kind, std::int64_t>;
    using IDSet = QSet<QString>;
    using ReviewItems = std::vector<ReviewItem>;
    using OptionalPicker = std::optional<ReviewPicker>;
    using TextMap = std::map<QString, QString>;
    using Sources = std::vector<SourceRecord>;
    using Events = std::vector<EventRecord>;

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

    // The current calendar day in the user's time zone.
    LocalDate today() const;

    // Store and business.
    RZ_OBSERVED_ALWAYS(StorePtr, store, setStore, {})
    RZ_OBSERVED(QString, storeFolder, setStoreFolder, {})
    RZ_OBSERVED_ALWAYS(OptionalEntity, entity, setEntity, {})
    RZ_OBSERVED(Profile, profile, setProfile, Profile::owner())
    RZ_OBSERVED(std::optional<BundleCopyInfo>, bundleCopy, setBundleCopy, {})
    RZ_OBSERVED(Launch, launch, setLaunch, Launch::ready())
    RZ_OBSERVED_ALWAYS(OptionalContact, accountant, setAccountant, {})
    RZ_OBSERVED_ALWAYS(Periods, periods, setPeriods, {})
    RZ_OBSERVED_ALWAYS(Categories, categories, setCategories, {})
    RZ_OBSERVED_ALWAYS(VendorMap, vendors, setVendors, {})
    RZ_OBSERVED(qint64, documentCount, setDocumentCount, 0)
    RZ_OBSERVED(KindCounts, kindCounts, setKindCounts, {})
    RZ_OBSERVED(qint64, revision, setRevision, 0)

    // Navigation and selection.
    RZ_OBSERVED(std::optional<Section>, section, setSection, Section::review)
    RZ_OBSERVED(QString, selectedReviewID, setSelectedReviewID, {})
    RZ_OBSERVED(QString, selectedLibraryID, setSelectedLibraryID, {})
    RZ_OBSERVED(QString, selectedPeriodID, setSelectedPeriodID, {})
    RZ_OBSERVED(QString, selectedSourceID, setSelectedSourceID, {})
    RZ_OBSERVED(IDSet, multiSelection, setMultiSelection, {})
    RZ_OBSERVED(bool, editing, setEditing, false)
    RZ_OBSERVED(bool, searchFocused, setSearchFocused, false)
    RZ_OBSERVED(QString, quickLookID, setQuickLookID, {})
    RZ_OBSERVED(bool, showingShortcuts, setShowingShortcuts, false)

    // Review queue and messages.
    RZ_OBSERVED(ReviewItems, review, setReview, {})
    RZ_OBSERVED(ReviewFilter, reviewFilter, setReviewFilter, ReviewFilter::all)
    RZ_OBSERVED(QString, toast, setToast, {})
    RZ_OBSERVED(QString, errorMessage, setErrorMessage, {})
    RZ_OBSERVED_ALWAYS(std::optional<Blocked>, blocked, setBlocked, {})

    // Prompts and sheets.
    RZ_OBSERVED_ALWAYS(std::optional<ClosePrompt>, closePrompt, setClosePrompt, {})
    RZ_OBSERVED_ALWAYS(std::optional<MovePrompt>, movePrompt, setMovePrompt, {})
    RZ_OBSERVED_ALWAYS(std::optional<ReopenPrompt>, reopenPrompt, setReopenPrompt, {})
    RZ_OBSERVED(OptionalPicker, picking, setPicking, {})

    // Sources and mail.
    // Its setter also re-feeds the network policy, on every write.
    RZ_OBSERVED_WRITTEN(Sources, allMailboxes, setAllMailboxes)

    // One entry per operation in progress, newest first: "·" and the
    // operation's own text, or the name of a file being read.
    RZ_OBSERVED(QStringList, busy, setBusy, {})

    // Settings.
    // Its setter also re-feeds the network policy, on every write.
    RZ_OBSERVED_WRITTEN(AppSettings, settings, setSettings)

public:
    // Shows a toast kept as its wording: while it shows it reads in the
    // language and digits of the moment (shownToast). `toast` keeps the words
    // it first had, which time it.
    void setWordedToast(Worded wording) { setToast(toastWording_.keep(std::move(wording))); }
    // The toast as it reads now: its wording again, for a toast given as one
    // and still showing; `toast` otherwise.
    QString shownToast() const { return toastWording_.shown(toast_); }

    // Shows an error message kept as its wording, as `setWordedToast` does a
    // toast: while it shows it reads in the language and digits of the
    // moment (shownErrorMessage).
    void setWordedErrorMessage(Worded wording) {
        setErrorMessage(errorWording_.keep(std::move(wording)));
    }
    QString shownErrorMessage() const { return errorWording_.shown(errorMessage_); }

    // Working state of the operations, never observed.
    // Opens or brings forward the main window; set by the window.
    std::function<void()> openMainWindow;
    // Where review actions register their undo steps.
    QPointer<QUndoStack> undoManager;
    // The originals read most recently, newest first, at most four.
    std::vector<OriginalFile> originalCache;
    // The store lock this process holds on `storeFolder`, as taken.
    std::optional<StoreLock::Holder> heldLock;
    // Keeps the lock just taken on `folder` as the one this process holds.
    void holdLock(StoreLock::Holder held, const std::filesystem::path& folder);

    // Launching, opening and attaching a store.

    // When the main window first shows: opens the last ordinary store, or
    // offers the received bundle found there, or starts the setup assistant.
    // Does nothing while a store is attached. With the services'
    // `storeInBackground` the store is opened on the worker pool and attached
    // on the main thread once open, the window drawing meanwhile. `launched`
    // runs on the main thread once the step is over: the store attached, or
    // what stopped it shown (at once when nothing was opened in the
    // background).
    void openOnLaunch(std::function<void()> launched = {});
    // Before the main window is made at the program's start: with the
    // services' `storeInBackground`, starts opening the store `openOnLaunch`
    // will open, on the worker pool while the window is made, when its lock
    // is free for the taking here. What it gives (the store, or what stopped
    // it) waits for `openOnLaunch`, which attaches or reports it as it would
    // its own opening's; anything else (no store, a received bundle, a lock
    // held elsewhere) is left to `openOnLaunch` alone.
    void openBeforeLaunch();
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
    // the main thread, none on success or the sentence to show (worded when
    // read). The words are neither logged nor kept.
    void unlock(const QString& folder, const QString& words, const Profile& profile,
                std::function<void(std::optional<Worded>)> done);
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

    // How a reload tells of what it read. A full reload tells through every
    // field it writes, equal or not, and whatever follows one of them
    // refreshes. After an action on one document (an approval, its undo) only
    // the fields whose values changed tell: the queue, the ledger's periods,
    // the vendors' counts; the business, its categories and its sources stay
    // quiet, and the screens showing only them are not drawn again.
    enum class ReloadTelling { everyField, changedFields };
    // Reread everything shown about the active business in one read.
    void reload(ReloadTelling telling = ReloadTelling::everyField);
    // The same read on the worker pool, shown on the main thread once read,
    // then `then`; in place, as `reload`, while the library is read in place.
    // Nothing is shown when another store is open by then, or when another
    // reload was shown meanwhile, but `then` runs.
    void reloadInBackground(std::function<void()> then);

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

    // Review queue (the library and the search are the documents facet's,
    // the document edits the detail facet's); reload builds items and lists
    // with these.
    ReviewItem item(const DocumentRecord& document, const EntityRecord& entity, Connection& db,
                    const VendorMap* vendors = nullptr);
    static bool queueOrder(const ReviewItem& first, const ReviewItem& second);

    // The review sentence of a reason outside English; set where the
    // interface's sentences live. Without it items keep the stored texts.
    ReasonSentence reasonSentence;

    // The review queue as the screens show it.
    ReviewItems visibleReview() const;
    // Moves the review selection by `offset` (+1 next, -1 previous) within
    // the visible queue, stopping at either end.
    Q_INVOKABLE void moveSelection(int offset);

    // Lookups from what the model holds, or one small read.
    QString categoryName(const DocumentRecord& document) const;
    QString vendorName(const DocumentRecord& document) const;
    bool isIncome(const DocumentRecord& document) const;
    std::optional<DocumentRecord> related(const DocumentRecord& document);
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

    // Set by the window: a save panel for PDF files that starts with the
    // suggested name and calls back with the place chosen (never when
    // cancelled).
    std::function<void(const QString& suggestedName, std::function<void(const QString&)>)>
        chooseSavePlace;
    // Set by the window: shows a saved file in the file manager.
    std::function<void(const QString& path)> showSavedFile;

    // The model's way to an item's sentences and dates.
    // The vendor names come from `vendors`, or the model's own map without it.
    ReviewItemContext itemContext(const VendorMap* vendors = nullptr) const;

    // The period's name in the interface language.
    QString label(const PeriodRecord& period) const;

    // Set by the window: shows a folder chooser with a button title and a
    // message, and calls back with the folder chosen (never when cancelled).
    std::function<void(const QString& prompt, const QString& message,
                       std::function<void(const std::filesystem::path&)>)>
        chooseFolder;

    // Navigation.
    // Switches the main window to `section`. The ledger keeps the selected
    // period, else selects the newest open one, else the newest; the library
    // and the review queue clear the search first. The section is written
    // only when it changes, so observers see nothing when it is already shown.
    void go(Section section);
    Q_INVOKABLE void go(int section) { go(static_cast<Section>(section)); }
    // Makes the business with this id the active one, here and for this store
    // folder on this computer, then shows its review queue from the top with
    // the toast "Showing <name>". Does nothing without a store or when that
    // business is already active. An id of no live business leaves the store's
    // default business active, and the toast names that one.
    Q_INVOKABLE void switchBusiness(const QString& id);

    // In the review queue while in review, else in the library of all kinds.
    void openDocument(const QString& documentID);

    // The store lock's heartbeat (backups, store checks and the disk check
    // are the store care facet's).
    //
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
    // While set, attaching leaves the launch state at setup: the assistant
    // that made the store stays on screen instead of being built again.
    bool attachKeepsSetup_ = false;

    // The instant's day in the user's calendar and time zone.
    std::optional<LocalDate> localDay(Instant instant) const;

    // Stores a complete set of settings for the active business, reads them
    // back into `settings` and applies their export defaults; a failure goes
    // to `errorMessage` and leaves `settings` as it was. Nothing without a
    // store.
    void saveSettings(const AppSettings& updated);

    // The list item of a document: the review queue's first, else the
    // library's; none when neither lists it.
    std::optional<ReviewItem> item(const QString& documentID) const;
    // The same item where it stands in the model's lists, for a presenter
    // that reads it in place (valid until the next reload).
    const ReviewItem* listedItem(const QString& documentID) const;

    // Why the open books cannot be changed (a received bundle's copy, an
    // archived business), or nothing when they can. Reads only the model.
    std::optional<QString> readOnlyReason() const;
    // Asks where to save a copy's bytes (through `chooseSavePlace`), writes
    // them whole or not at all and shows the file; a failed write becomes
    // the blocking report.
    void saveCopyBytes(std::vector<std::uint8_t> bytes, const QString& suggestedName);

    // Rebuilds the network gate's policy from the settings and the mailboxes:
    // exchange rates, mail lookup and timestamps on or off, the paused
    // mailboxes refused. The other purposes and the extra hosts stay.
    void feedNetworkPolicy();

private:
    // A text shown from a wording, and the words it was first shown with:
    // while the text shown is still those words, it reads as its wording
    // does now; once replaced by other words, as those.
    struct KeptWording {
        Worded wording;
        QString wordedAs;
        QString keep(Worded given) {
            wordedAs = QString::fromStdString(given.text());
            wording = std::move(given);
            return wordedAs;
        }
        QString shown(const QString& current) const {
            return !current.isEmpty() && current == wordedAs
                       ? QString::fromStdString(wording.text())
                       : current;
        }
    };
    KeptWording toastWording_;
    KeptWording errorWording_;
    // Attaching a store and keeping its lock; the steps only the model's own
    // units take are `AppModelAttaching`'s.
    friend struct AppModelAttaching;
    void closeTakenOverStore(const std::filesystem::path& folder);
    // Reports a store that cannot open with the action that restores it
    // from a backup copy.
    void offerRestore(const QString& message);
    void attachLocked(StorePtr store, const std::filesystem::path& folder);
    // What `opening` gives for `folder`; none when it failed, and the
    // failure shown as opening the folder shows it.
    StorePtr openedOrTold(const std::filesystem::path& folder,
                          const std::function<StorePtr()>& opening);
    // The store-attach sequence in its parts: the first steps, which end it
    // for a received bundle's copy (false); an ordinary store's steps before
    // the income refresh, and after it up to its first reload; and those
    // after that reload, but for the selection.
    bool attachFirst(const StorePtr& store, const std::filesystem::path& folder);
    void attachBeforeIncome(const StorePtr& store, const std::filesystem::path& folder);
    void attachAfterIncome(const StorePtr& store);
    void attachAfterReload(const StorePtr& store);
    // The same sequence for the launch step's store, its lock held: the
    // parts on turns of the event loop of their own, the income refresh and
    // the reload's read on the worker pool, so that none holds the window
    // long; then `then`.
    void attachInTurns(const StorePtr& store, const std::filesystem::path& folder,
                       std::function<void()> then);
    // The launch step's opening on the worker pool: the lock first, on the
    // main thread, then the store opened there and attached here.
    void openInBackground(const std::filesystem::path& folder);
    void openLockedInBackground(const std::filesystem::path& folder);
    using Opened = std::variant<StorePtr, std::exception_ptr>;
    // On the main thread, once the launch step's store was opened on the
    // worker pool: attaches it, or reports what stopped it.
    struct EarlyReload;
    void attachOpened(const std::filesystem::path& folder, Opened outcome,
                      std::shared_ptr<EarlyReload> early = nullptr);
    // The opening `openBeforeLaunch` started, until `openOnLaunch` takes it
    // or another store is attached.
    struct OpeningBeforeLaunch;
    std::shared_ptr<OpeningBeforeLaunch> openingBeforeLaunch_;
    // What the first reload of a store reads, read on the worker right after
    // the store opened there (`earlyReloadReader`), while the window is made.
    using EarlyReloadReader = std::function<std::shared_ptr<EarlyReload>(const StorePtr&)>;
    // Made on the main thread, run on the worker with the store just opened
    // there and not yet handed over: reads what its first reload will read,
    // with `business` as the active business. Gives nothing for a store
    // that is reloaded otherwise (a bundle copy) or whose read failed.
    EarlyReloadReader earlyReloadReader(std::optional<std::string> business) const;
    // The early read that came with the store being attached, until its
    // first reload takes it: it shows it in place of reading again only
    // while nothing was written to the store since and it was read with
    // what that reload would read with.
    std::shared_ptr<EarlyReload> earlyReload_;
    // Starts opening the store in `folder` on the worker pool, its lock held,
    // then reads with `readEarly` there.
    std::shared_ptr<OpeningBeforeLaunch> openInBackgroundNow(const std::filesystem::path& folder,
                                                             EarlyReloadReader readEarly = {});
    // The launch step's last step and its `launched` callers.
    void launchOpened();
    void tellLaunched();
    // Once the store opened on the worker pool is attached, or its failure
    // shown: the launch step's end when it was the launch step's.
    void endLaunchOpening();
    // While a store opened on the worker pool is opening or being attached.
    bool openingInBackground_ = false;
    // Whether the opening under way is the launch step's, which ends with
    // `launchOpened`.
    bool launchOpening_ = false;
    std::vector<std::function<void()>> launchWaiters_;
    // Raised by every reload: a read on the worker pool that another reload
    // overtook is older than what is shown, and is dropped.
    std::uint64_t reloadSerial_ = 0;
    // What a reload does on the main thread once it has read: shows the read
    // (`assign`), then what follows from it.
    void showReload(const std::function<void()>& assign, bool countLater);
    void blockLock(const std::filesystem::path& folder, const QString& message,
                   std::function<void()> then);
    // A lock kept after its store was let go (`AppModelAttaching`).
    struct LingeringLock;
    std::vector<LingeringLock> lingeringLocks_;
    std::shared_ptr<StoreWriters> storeWriters_ = std::make_shared<StoreWriters>();

    // The folder `heldLock` was taken on.
    std::optional<std::filesystem::path> heldLockFolder_;
    // `sheetShown` and `lettersActive` as last told, so that their readers
    // hear of each change.
    bool sheetShown_ = false;
    bool lettersActive_ = true;
    void followLettersActive();
};

} // namespace rz
