#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "income/Notices.h"
#include "model/ModelTypes.h"
#include "records/EventRecord.h"
#include "store/BackupCopy.h"
#include "store/Store.h"
#include "store/StoreCheck.h"
#include "store/StoreRestore.h"
#include "store/crypto/RecoveryKey.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace rz {

// The store care section of the model: backups, store checks and their
// repairs, the disk check, the store key's rotation and the recovery key,
// and the storage pane's and restore sheet's operations.
class StoreCareFacet : public ModelFacet {
    Q_OBJECT

public:
    using OptionalBackupProblem = std::optional<Notices::BackupProblem>;
    using OptionalKeyRotation = std::optional<KeyRotationStatus>;
    using OptionalCheckReport = std::optional<StoreCheck::Report>;

    explicit StoreCareFacet(AppModel& model);

    // The model's store care, for whoever holds only the model.
    static StoreCareFacet& of(const AppModel& model);

    RZ_OBSERVED(bool, backupRunning, setBackupRunning, false)
    RZ_OBSERVED(QString, backupMessage, setBackupMessage, {})
    RZ_OBSERVED(OptionalBackupProblem, backupHealth, setBackupHealth, {})
    RZ_OBSERVED(OptionalKeyRotation, keyRotation, setKeyRotation, {})
    RZ_OBSERVED(bool, verifyRunning, setVerifyRunning, false)
    RZ_OBSERVED(OptionalCheckReport, verifyReport, setVerifyReport, {})
    RZ_OBSERVED(bool, restoring, setRestoring, false)
    // Whether the restore sheet and the store check's report open over the
    // settings window (its storage pane asked for them) rather than the main
    // window: each sheet opens over the window that asked for it.
    RZ_OBSERVED(bool, storeCareInSettings, setStoreCareInSettings, false)
    RZ_OBSERVED(bool, storeDiskUnencrypted, setStoreDiskUnencrypted, false)

public:
    // Working state of the operations, never observed.

    // Shared with a running key rotation, which stops when it is set.
    std::shared_ptr<KeyRotationStop> keyRotationStop = std::make_shared<KeyRotationStop>();

    // Backups, store checks and the disk check

    using OptionalBackupStatus = std::optional<BackupCopy::Status>;
    using OptionalInstant = std::optional<Instant>;
    using OptionalEvent = std::optional<EventRecord>;

    // What the backup folder says of this store's copy, and the size of the
    // store folder: both read in the background (a network folder may hang),
    // by refreshBackupStatus and refreshStoreSize.
    RZ_OBSERVED(OptionalBackupStatus, backupStatus, setBackupStatus, {})
    RZ_OBSERVED(qint64, storeSize, setStoreSize, 0)

public:
    // The backup folder set up in the store's settings.
    std::optional<std::filesystem::path> backupDestination() const;
    // The folder panel's button and message when the user picks where
    // backups go (the screen shows the panel).
    static QString backupPanelPrompt();
    static QString backupPanelMessage();
    // The user chose a folder for backups (none: cancelled): saves it and
    // backs up at once.
    void chooseBackupFolder(const std::optional<std::filesystem::path>& chosen);
    // Starts a backup copy in the background unless one runs or no folder is
    // set up.
    void backUpNow();
    // Checkpoints the database, then backs up when the cadence says so;
    // `then` runs on the main thread once that is decided (and a copy due
    // has started).
    void backUpIfDue(std::function<void()> then = {});
    void refreshBackupHealth();
    // The newest "backed up" event of the store.
    OptionalInstant lastBackupAt() const;
    // Reads `backupStatus` in the background; `then` runs on the main
    // thread once it is set.
    void refreshBackupStatus(std::function<void()> then = {});
    // Set false when a backup starts, true when one fails.
    static bool backupFailed;

    // Every `careEvery` backs up when due and then checks quietly when due;
    // runs the backup check once at once.
    void scheduleBackups();
    // One tick of the care timer.
    void careTick();
    // Checks the store in the background and shows the report.
    void verifyStore();
    // Checks the store quietly when it was not checked for 30 days and the
    // user is away from a computer on mains power.
    void verifyInBackgroundIfDue();
    // Restores one problem's file from the backup copy: none when repaired,
    // else the sentence to show beside the problem.
    std::optional<QString> repair(const StoreCheck::Problem& problem);
    // Moves a file that no record names to the trash: none when it went,
    // else the sentence to show beside the problem.
    std::optional<QString> trashOrphan(const StoreCheck::Problem& problem);
    // Asks in the background whether the store's disk is encrypted.
    void checkStoreDisk();
    OptionalEvent lastVerified() const;
    // Adds up the store folder's files in the background.
    void refreshStoreSize();
    // Rebuilds the search index when the store asks for it (an older index
    // moved, a check that found it damaged); off the main thread, logged.
    static void rebuildSearchIfDue(Store& store);

    // Whether the disk holding a folder is encrypted (none: cannot tell);
    // runs off the main thread.
    std::function<std::optional<bool>(const std::filesystem::path&)> diskEncryption;

    // The care timer; none while no store is open.
    QPointer<QTimer> backupTimer;

private:
    // `unreachable`: a failed copy's folder was not there; `fileInItsPlace`:
    // something other than a folder stands where it should be.
    void finishBackup(std::variant<BackupCopy::Result, std::exception_ptr> outcome,
                      const std::shared_ptr<Store>& copied, bool unreachable,
                      const std::optional<std::filesystem::path>& fileInItsPlace);
    void startCheck(bool quiet);

public:
    // Store key rotation and recovery key

    // New recovery words for the same store key: the old words stop opening
    // the store. None without a store; otherwise the new words, or the
    // failure's sentence. The words are never logged or kept by the model.
    using RecoveryKeyReplacement = std::variant<RecoveryKey, QString>;
    std::optional<RecoveryKeyReplacement> replaceRecoveryKey();
    // Reads the typed recovery words, begins a rotation of the store key off
    // the main thread (checking the words against the store) and runs it in
    // the background. `done` is called on the main thread: none once the
    // rotation has begun, else the sentence saying why it has not.
    void rotateStoreKey(const QString& words, std::function<void(std::optional<QString>)> done);
    // Why typed recovery words do not read as a recovery key, in the language
    // of the moment; none when they do.
    static std::optional<QString> recoveryWordsProblem(const QString& words);
    // Stops any rotation run of this model, then continues the open store's
    // pending rotation in the background, `keyRotation` following it. Clears
    // the status without a store, for a received bundle copy, or when
    // nothing is pending. Attaching an ordinary store calls it.
    void resumeKeyRotation();

private:
    // Appends a line to the active business's history of `store`; a failure
    // is ignored (the key change itself is done).
    void logKeyRotation(Store& store, const std::string& summary);
    // The last quiet check and the store it ran on: one that could not
    // record its event (a full disk, a damaged page) or failed is not run
    // again at every tick, and a failure is told once.
    std::weak_ptr<Store> quietCheckStore_;
    std::optional<Instant> quietCheckAt_;
    // The background run's end, back on the main thread.
    void finishKeyRotation(const std::shared_ptr<KeyRotationStop>& stop,
                           const std::shared_ptr<Store>& store,
                           std::variant<bool, std::exception_ptr> outcome);

public:
    // Storage pane and restore sheet

    // Saves when backups run by themselves ("after_sync", "daily" or
    // "manual") at once, through saveSettings; nothing without a store.
    void setBackupCadence(const std::string& cadence);
    // The open store's own copy in the backup folder, which the restore
    // sheet starts on; none without a store or a backup folder, or when no
    // copy of this store is there.
    std::optional<StoreRestore::Found> backupOfOpenStore() const;
    // Where a restore is laid out unless the user picks another place:
    // "Restored store" in the application's data folder.
    std::filesystem::path defaultRestoreTarget() const;
    // The folder a restore into the chosen folder lays the store out in.
    static std::filesystem::path restoreTargetIn(const std::filesystem::path& chosen);

    // Storage banner and verify-store sheet

    // Gives the problem's document the "original missing" review reason and
    // reloads: none when it is marked (or the problem names no document),
    // else the sentence to show beside the problem.
    std::optional<QString> markOriginalMissing(const StoreCheck::Problem& problem);

public:
    // Moving and restoring the store

    // Asks for a place (through the model's `chooseFolder`) and moves the
    // store there.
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
    // Removes the laying folder a restore killed part way left, which the
    // restore remembers in this computer's preferences while it runs.
    void removeUnfinishedRestore();
    std::optional<QString> restore(const StoreRestore::Found& found,
                                   const std::optional<std::string>& snapshot,
                                   const std::filesystem::path& target, const QString& words);
    // Moves of the store whose copy is still being made.
    int movesRunning = 0;
    // Whether a move's copy has started: from then on nothing is written to
    // the store. Before it, a backup that was running finishes its writes.
    bool moveCopying = false;
    // Starts the copy of a move once no backup copy or store check runs: their
    // rows would otherwise be written after the copy, in the old folder.
    void startMoveWhenQuiet();

    // Starts checking every file of the open store, and asks for a backup
    // folder; a test may set its own.
    std::function<void()> startVerification;
    std::function<void()> chooseBackupPlace;
    // Moves a folder to the user's trash; whether it went.
    std::function<bool(const std::filesystem::path&)> moveToTrash;

private:
    // The latest read of `backupStatus` asked for: an earlier read that
    // comes back after it (another folder chosen since) is not shown.
    std::uint64_t backupStatusRead_ = 0;
    std::function<void()> waitingMove_;
    void finishMove(const std::shared_ptr<Store>& moved, const std::filesystem::path& from,
                    const std::filesystem::path& target, std::exception_ptr failure,
                    const QString& entry);
    void failMove(const QString& sentence);
    void switchToCopy(const std::filesystem::path& from, const std::filesystem::path& target);
};

} // namespace rz
