/*
 * Runs the backup side of store care: choosing the folder, deciding when a copy is due, making it,
 * and recording and showing how it went. Slow folder access runs on Qt's global thread pool, and
 * results return to the main thread as queued calls on the application object. Each job holds the
 * store it began with, and that pointer is compared with the model's store on return, because
 * another store may have been opened meanwhile. Copies are held back while a move of the store is
 * running, and a finished copy lets a waiting move start.
 */
#include "StoreCare/StoreCareFacet.h"

#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/PrivateFiles.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/StoreCareRules.h"
#include "records/Record.h"
#include "store/StoreCheckpoint.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace rz {

namespace {

// Records a notice without showing one: showing is the notifications' part.
class UnshownNotices final : public Notices::Notifier {
public:
    bool post(const Notices::Notice&) override { return false; }
};

} // namespace

StoreCareFacet::StoreCareFacet(AppModel& model) : ModelFacet(model) {
    startVerification = [this] { verifyStore(); };
    chooseBackupPlace = [this] {
        // `this->` is needed: a plain `model` would name the constructor's parameter, which the
        // lambda does not capture.
        if (this->model().chooseFolder) {
            this->model().chooseFolder(
                backupPanelPrompt(), backupPanelMessage(),
                [this](const std::filesystem::path& folder) { chooseBackupFolder(folder); });
        }
    };
}

StoreCareFacet& StoreCareFacet::of(const AppModel& model) {
    return model.storeCare();
}

// One value for the whole process, not one per model. A failure that belongs to a store no longer
// open does not set it, because finishBackup returns earlier.
bool StoreCareFacet::backupFailed = false;

void StoreRoutines::noteBackupSuccess(AppModel& model) {
    // A backup that was running when a move began ends before the copy
    // starts, so its outcome is still written to the store being moved.
    if (!model.store() || model.storeCare().moveCopying)
        return;
    // The copy is already made at this point, so a failure to record it is swallowed rather than
    // reported as a failed backup.
    try {
        Notices(*model.store()).backupSucceeded();
    } catch (const std::exception&) {
    }
}

void StoreRoutines::noteBackupFailure(AppModel& model, bool unreachable) {
    if (!model.store() || model.storeCare().moveCopying)
        return;
    try {
        // backupFailed requires a notifier; this one declines to show anything, so the failure is
        // recorded in the store without a message on the desktop.
        UnshownNotices unshown;
        Notices(*model.store()).backupFailed(unreachable, model.services().clock->now(), unshown);
    } catch (const std::exception&) {
    }
}

std::optional<std::filesystem::path> StoreCareFacet::backupDestination() const {
    if (model().settings().backupFolder.empty())
        return std::nullopt;
    return std::filesystem::path(model().settings().backupFolder);
}

QString StoreCareFacet::backupPanelPrompt() {
    return QString::fromStdString(
        L("Back Up Here", {}, "Button of the folder panel that chooses where backups go."));
}

QString StoreCareFacet::backupPanelMessage() {
    return QString::fromStdString(
        L("Choose where the encrypted backup copy goes: a synced folder, Dropbox or another "
          "disk are all fine.",
          {}, "Message of the folder panel that chooses where backups go."));
}

// A cancelled panel, an empty path, no open store and a received bundle copy all end here without
// a change to the settings.
void StoreCareFacet::chooseBackupFolder(const std::optional<std::filesystem::path>& chosen) {
    if (!chosen || chosen->empty() || !model().store() || model().bundleCopy())
        return;
    const auto folder = StoreCareRules::backupFolderFor(*chosen);
    // A folder that cannot be made is reported by the copy itself.
    (void)PrivateFiles::createFolders(folder);
    // Edits a copy of the settings and hands it to the model after the save succeeded, so a failed
    // save leaves the model with the old folder and starts no backup.
    auto updated = model().settings();
    updated.backupFolder = folder.string();
    try {
        updated.save(*model().store(), model().services().clock->now(), model().today());
    } catch (const std::exception& error) {
        model().fail(error);
        return;
    }
    model().setSettings(std::move(updated));
    // Must follow setSettings, because backUpNow reads the folder from the model's settings.
    backUpNow();
}

void StoreCareFacet::backUpNow() {
    const auto destination = backupDestination();
    // No copy starts while the store is moved: its line would be written in
    // the old folder. The care timer tries again after the move.
    if (!model().store() || model().bundleCopy() || !destination || backupRunning_ ||
        movesRunning > 0)
        return;
    // Set before the job is queued, so a second call on the main thread is turned away by the
    // check above even if the job has not begun; finishBackup clears it.
    setBackupRunning(true);
    setBackupMessage(QString::fromStdString(
        L("Backing up…", {}, "Status line of the backup while a copy is being made.")));
    backupFailed = false;
    // The facet may be destroyed while the copy runs. The worker just carries this pointer along;
    // it is tested back on the main thread.
    QPointer<StoreCareFacet> care(this);
    // Whatever the worker needs from the model is read here, on the main thread. The captured
    // store pointer keeps the store alive until the outcome is handled, and `now` is the time the
    // copy was asked for, not the time it ended.
    QThreadPool::globalInstance()->start(
        [care, store = model().store(), writing = model().beginWriting(model().storeTicket()),
         destination = *destination, now = model().services().clock->now()]() mutable {
            // The null pointer is a placeholder: both the normal path and the catch replace it,
            // which finishBackup relies on, since rethrowing a null exception pointer is
            // undefined.
            std::variant<BackupCopy::Result, std::exception_ptr> outcome = std::exception_ptr();
            bool unreachable = false;
            std::optional<std::filesystem::path> fileInItsPlace;
            try {
                outcome = BackupCopy(*store).run(destination, false, now);
            } catch (...) {
                outcome = std::current_exception();
                // Asked here, off the main thread: an unplugged network
                // folder can take long to answer. Only a folder that is not
                // there may come back; a file in its place never will.
                std::error_code error;
                // symlink_status looks at the entry itself, status at what it leads to. A missing
                // folder does not exist here and ends as unreachable; a plain file or a dangling
                // link exists but is no folder, so it goes to `fileInItsPlace`; an existing
                // folder, or a link to one, sets neither, and the failure had another cause.
                const auto there = std::filesystem::symlink_status(destination, error);
                if (std::filesystem::exists(there) &&
                    !std::filesystem::is_directory(std::filesystem::status(destination, error)))
                    fileInItsPlace = destination;
                else
                    unreachable = !std::filesystem::is_directory(destination, error);
            }
            // Given up before the outcome is posted; left to the lambda's end, it could still be
            // held when finishBackup runs on the main thread.
            writing.reset();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [care, outcome = std::move(outcome), store, unreachable, fileInItsPlace]() mutable {
                    if (care)
                        care->finishBackup(std::move(outcome), store, unreachable, fileInItsPlace);
                },
                Qt::QueuedConnection);
        });
}

void StoreCareFacet::finishBackup(std::variant<BackupCopy::Result, std::exception_ptr> outcome,
                                  const std::shared_ptr<Store>& copied, bool unreachable,
                                  const std::optional<std::filesystem::path>& fileInItsPlace) {
    // Cleared before startMoveWhenQuiet, which waits for a moment with no copy running and would
    // otherwise still see this one.
    setBackupRunning(false);
    startMoveWhenQuiet();
    if (copied != model().store()) {
        // Another store was opened meanwhile: the outcome belongs to the
        // store that was copied, and the open one shows nothing of it.
        setBackupMessage({});
        // Written straight to the copied store, because the routines used further down work on
        // whichever store the model has open.
        try {
            if (std::holds_alternative<BackupCopy::Result>(outcome)) {
                Notices(*copied).backupSucceeded();
            } else {
                UnshownNotices unshown;
                Notices(*copied).backupFailed(unreachable, model().services().clock->now(),
                                              unshown);
            }
        } catch (const std::exception& error) {
            Log::note("Backup outcome not recorded", LogField::error(error));
        }
        return;
    }
    if (const auto* result = std::get_if<BackupCopy::Result>(&outcome)) {
        setBackupMessage(QString::fromStdString(
            L("Backed up just now: %lld new files, %lld in all.",
              {static_cast<long long>(result->filesCopied),
               static_cast<long long>(result->filesTotal)},
              "Status line after a backup copy; the numbers of files copied this time and in "
              "the whole copy.")));
        // The success is recorded first, as refreshBackupHealth judges by what the store holds; in
        // the other order it would still show the earlier problem.
        model().services().routines->noteBackupSuccess(model());
        refreshBackupHealth();
        model().reload();
        refreshBackupStatus();
        return;
    }
    backupFailed = true;
    try {
        // Rethrown to get back at the exception's type: a std::exception gets a sentence of its
        // own, while anything else falls to the general one.
        std::rethrow_exception(std::get<std::exception_ptr>(outcome));
    } catch (const std::exception& error) {
        if (fileInItsPlace)
            setBackupMessage(QString::fromStdString(
                L("“%@” is a file, not a folder, so no backup copy could be made there. Choose "
                  "the backup folder again.",
                  {fileInItsPlace->string()},
                  "Status line after a failed backup; %@ is the path chosen for the backups.")));
        else
            setBackupMessage(errorText(error));
    } catch (...) {
        setBackupMessage(QString::fromStdString(
            L("The backup copy could not be made.", {}, "Status line after a failed backup.")));
    }
    // As after a success, the record comes before the health is read, so the banner reflects this
    // failure.
    model().services().routines->noteBackupFailure(model(), unreachable);
    refreshBackupHealth();
}

// Every early way out still calls `then`, so a caller can chain its next step on it; it is dropped
// if the facet is destroyed during the background read.
void StoreCareFacet::backUpIfDue(std::function<void()> then) {
    // During a move the store's writer is held by the copy: even the
    // checkpoint would wait for it on the main thread.
    if (movesRunning > 0) {
        if (then)
            then();
        return;
    }
    // The checkpoint does not depend on backups: it also happens without a backup folder or with
    // the "manual" cadence, both of which are sorted out below.
    if (model().store()) {
        try {
            checkpoint(*model().store(), false);
        } catch (const std::exception&) {
            // The next tick tries again.
        }
    }
    if (!model().store() || model().bundleCopy() || !backupDestination() ||
        model().settings().backupCadence == "manual") {
        if (then)
            then();
        return;
    }
    // Whether a copy is due depends on the date of the last one, which is read from the backup
    // folder, so the decision waits for that read.
    refreshBackupStatus([this, store = model().store(), then = std::move(then)] {
        // If another store was opened during the read, no copy is started on the strength of the
        // old one's status, but `then` still runs.
        if (model().store() == store) {
            const auto last = backupStatus_ ? backupStatus_->last : std::nullopt;
            const auto newestIntake =
                model().intake().intakeLog().empty()
                    ? std::nullopt
                    : std::optional<Instant>(model().intake().intakeLog().front().at);
            if (StoreCareRules::backupDue(model().settings().backupCadence, last,
                                          model().services().clock->now(), newestIntake))
                backUpNow();
        }
        if (then)
            then();
    });
}

void StoreCareFacet::refreshBackupStatus(std::function<void()> then) {
    const auto destination = backupDestination();
    // Raised even when the function returns early below, so a read still under way cannot bring
    // back a status after it was cleared. Example: read 1 is slow and the folder changes, starting
    // read 2; when read 1 returns, 1 no longer equals 2 and its status is dropped.
    const std::uint64_t read = ++backupStatusRead_;
    if (!model().store() || !destination) {
        setBackupStatus(std::nullopt);
        if (then)
            then();
        return;
    }
    QPointer<StoreCareFacet> care(this);
    QThreadPool::globalInstance()->start([care, read, store = model().store(),
                                          destination = *destination,
                                          then = std::move(then)]() mutable {
        // Stays empty when the folder cannot be read, and is then set like any other result, so an
        // older status does not linger.
        OptionalBackupStatus status;
        try {
            status = BackupCopy::status(destination, store->storeID());
        } catch (const std::exception&) {
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [care, read, store, status, then = std::move(then)] {
                if (!care)
                    return;
                if (care->model().store() == store && care->backupStatusRead_ == read)
                    care->setBackupStatus(status);
                // Runs even if this read's status was discarded, since callers wait for it to go
                // on.
                if (then)
                    then();
            },
            Qt::QueuedConnection);
    });
}

void StoreCareFacet::refreshBackupHealth() {
    if (!model().store()) {
        setBackupHealth(std::nullopt);
        return;
    }
    // Stays empty if the read throws, so such a failure clears the shown problem instead of
    // keeping the previous one.
    OptionalBackupProblem problem;
    try {
        problem = Notices(*model().store())
                      .backupHealth(backupDestination().has_value(), lastBackupAt(),
                                    model().services().clock->now());
    } catch (const std::exception&) {
    }
    setBackupHealth(problem);
}

// No store, no such event and a failed read all give the same empty result, so a caller cannot
// tell "never backed up" from "could not be read".
StoreCareFacet::OptionalInstant StoreCareFacet::lastBackupAt() const {
    if (!model().store())
        return std::nullopt;
    try {
        return model().store()->writer().read([](Connection& db) -> OptionalInstant {
            const auto events = Record::fetchAllFromSql<EventRecord>(
                db, "SELECT * FROM event WHERE kind = ? ORDER BY at DESC LIMIT 1",
                {std::string(toRaw(EventRecord::Kind::backedUp))});
            if (events.empty())
                return std::nullopt;
            return events.front().at;
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace rz
