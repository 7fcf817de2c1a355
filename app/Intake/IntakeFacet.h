#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "mail/OAuthClient.h"
#include "mail/ServerAddress.h"
#include "model/IntakeTally.h"
#include "model/ModelTypes.h"
#include "model/SourceNumbers.h"
#include "records/EventRecord.h"
#include "records/SourceRecord.h"
#include "sources/ContinuousClock.h"
#include "sources/DroppedFiles.h"
#include "sources/MailServerLookup.h"
#include "sources/MailboxSource.h"
#include "store/Store.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace rz {

class EmailRenderer;
class FolderWatcher;
class HandedInJournal;

// The intake section of the model: documents added by hand, watched folders
// and mailboxes with their scans, syncs, watches and timers, the sources
// screen and the mailbox sheets, and the tray item's pause of sync.
class IntakeFacet : public ModelFacet {
    Q_OBJECT

public:
    using StorePtr = std::shared_ptr<Store>;
    using Sources = std::vector<SourceRecord>;
    using Events = std::vector<EventRecord>;
    using TextMap = std::map<QString, QString>;

    // Reads the sync pause kept in the preferences.
    explicit IntakeFacet(AppModel& model);
    ~IntakeFacet() override;

    // The model's intake, for whoever holds only the model.
    static IntakeFacet& of(const AppModel& model);

    // What the sources screen shows of one source; the empty numbers
    // without a store or when reading fails.
    SourceNumbers numbers(const SourceRecord& source);

    // Sources and mail.
    RZ_OBSERVED_ALWAYS(Sources, sources, setSources, {})
    RZ_OBSERVED_ALWAYS(Sources, mailboxes, setMailboxes, {})
    RZ_OBSERVED_ALWAYS(Sources, allFolders, setAllFolders, {})
    RZ_OBSERVED(TextMap, mailProgress, setMailProgress, {})
    RZ_OBSERVED(TextMap, mailErrors, setMailErrors, {})
    RZ_OBSERVED(bool, addingMailbox, setAddingMailbox, false)
    RZ_OBSERVED_ALWAYS(Events, intakeLog, setIntakeLog, {})
    RZ_OBSERVED_ALWAYS(SourceStats, sourceStats, setSourceStats, {})
    RZ_OBSERVED(Instant, pausedUntil, setPausedUntil, {})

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
    // The journal of what was handed in and not taken in yet, in the folder
    // the services name; none when they name none.
    HandedInJournal* handedInJournal();
    // A journal run this program wrote: never taken for one left behind.
    void noteOwnJournalRun(const std::string& id) { ownJournalRuns_.insert(id); }
    // Takes in what was handed in to the open store before the program last
    // closed and was not recorded then, once per store while the program
    // runs: the files that are still there in one run of the intake, whose
    // toast says how many came back; a file that is gone is named in the
    // intake report; pictures become their document again.
    void takeInHandedBefore();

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
    // Writes files about to be taken in to the journal, as the run's files
    // from `first` on.
    void journalFiles(IntakeRun& run, std::size_t first);
    std::unique_ptr<HandedInJournal> journal_;
    std::set<std::string> ownJournalRuns_;
    // Stores whose leftovers were taken in already.
    std::set<std::string> handedBeforeTaken_;
    std::map<std::string, std::shared_ptr<FolderWatcher>> folderWatchers_;
    // Each waiting rescan, stopped by its stop source.
    std::map<std::string, std::shared_ptr<std::stop_source>> cloudRetries_;
    QTimer* overdueTimer_ = nullptr;
    QTimer* sweepTimer_ = nullptr;

public:
    // (end of intake)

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
    std::shared_ptr<std::stop_source> signInMailbox(const QString& provider, const QString& address,
                                                    LocalDate since, bool startSync,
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
    // The mailbox service over `store`: the program's own, or `mailAccess`'s.
    MailboxSource mailboxSourceFor(Store& store) const;

private:
    // Opens a sign-in page: in this computer's browser, or `mailAccess`'s.
    std::function<void(const std::string& url)> browserOpener() const;
    void finishAddingMailbox(const SourceRecord& record, bool startSync);
    // (end of the mailbox sheets)

public:
    // The sources screen: syncing and watching mailboxes, signing a mailbox
    // in again, its sender lists and its removal.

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
    void setSenders(const SourceRecord& source, bool allow,
                    const std::vector<std::string>& senders);
    // Removes the mailbox in the background (its documents stay), clears the
    // source selection and confirms in `toast`; a failure goes to `errorMessage`.
    void removeMailbox(const SourceRecord& source);
    // (end of the sources screen)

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
    // (end of the tray item's pause of sync)
};

} // namespace rz
