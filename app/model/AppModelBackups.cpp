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

bool AppModel::backupFailed = false;

void StoreRoutines::noteBackupSuccess(AppModel& model) {
    // A backup that was running when a move began ends before the copy
    // starts, so its outcome is still written to the store being moved.
    if (!model.store() || model.moveCopying)
        return;
    try {
        Notices(*model.store()).backupSucceeded();
    } catch (const std::exception&) {
    }
}

void StoreRoutines::noteBackupFailure(AppModel& model, bool unreachable) {
    if (!model.store() || model.moveCopying)
        return;
    try {
        UnshownNotices unshown;
        Notices(*model.store()).backupFailed(unreachable, model.services().clock->now(), unshown);
    } catch (const std::exception&) {
    }
}

std::optional<std::filesystem::path> AppModel::backupDestination() const {
    if (settings_.backupFolder.empty())
        return std::nullopt;
    return std::filesystem::path(settings_.backupFolder);
}

QString AppModel::backupPanelPrompt() {
    return QString::fromStdString(
        L("Back Up Here", {}, "Button of the folder panel that chooses where backups go."));
}

QString AppModel::backupPanelMessage() {
    return QString::fromStdString(
        L("Choose where the encrypted backup copy goes: a synced folder, Dropbox or another "
          "disk are all fine.",
          {}, "Message of the folder panel that chooses where backups go."));
}

void AppModel::chooseBackupFolder(const std::optional<std::filesystem::path>& chosen) {
    if (!chosen || chosen->empty() || !store_ || bundleCopy_)
        return;
    const auto folder = StoreCareRules::backupFolderFor(*chosen);
    // A folder that cannot be made is reported by the copy itself.
    (void)PrivateFiles::createFolders(folder);
    auto updated = settings_;
    updated.backupFolder = folder.string();
    try {
        updated.save(*store_, services_.clock->now(), today());
    } catch (const std::exception& error) {
        fail(error);
        return;
    }
    setSettings(std::move(updated));
    backUpNow();
}

void AppModel::backUpNow() {
    const auto destination = backupDestination();
    // No copy starts while the store is moved: its line would be written in
    // the old folder. The care timer tries again after the move.
    if (!store_ || bundleCopy_ || !destination || backupRunning_ || movesRunning > 0)
        return;
    setBackupRunning(true);
    setBackupMessage(QString::fromStdString(
        L("Backing up…", {}, "Status line of the backup while a copy is being made.")));
    backupFailed = false;
    QPointer<AppModel> model(this);
    QThreadPool::globalInstance()->start(
        [model, store = store_, writing = beginWriting(storeTicket()), destination = *destination,
         now = services_.clock->now()]() mutable {
            std::variant<BackupCopy::Result, std::exception_ptr> outcome = std::exception_ptr();
            bool unreachable = false;
            try {
                outcome = BackupCopy(*store).run(destination, false, now);
            } catch (...) {
                outcome = std::current_exception();
                // Asked here, off the main thread: an unplugged network
                // folder can take long to answer.
                std::error_code error;
                unreachable = !std::filesystem::is_directory(destination, error);
            }
            writing.reset();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [model, outcome = std::move(outcome), store, unreachable]() mutable {
                    if (model)
                        model->finishBackup(std::move(outcome), store, unreachable);
                },
                Qt::QueuedConnection);
        });
}

void AppModel::finishBackup(std::variant<BackupCopy::Result, std::exception_ptr> outcome,
                            const std::shared_ptr<Store>& copied, bool unreachable) {
    setBackupRunning(false);
    startMoveWhenQuiet();
    if (copied != store_) {
        // Another store was opened meanwhile: the outcome belongs to the
        // store that was copied, and the open one shows nothing of it.
        setBackupMessage({});
        try {
            if (std::holds_alternative<BackupCopy::Result>(outcome)) {
                Notices(*copied).backupSucceeded();
            } else {
                UnshownNotices unshown;
                Notices(*copied).backupFailed(unreachable, services_.clock->now(), unshown);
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
        services_.routines->noteBackupSuccess(*this);
        refreshBackupHealth();
        reload();
        refreshBackupStatus();
        return;
    }
    backupFailed = true;
    try {
        std::rethrow_exception(std::get<std::exception_ptr>(outcome));
    } catch (const std::exception& error) {
        setBackupMessage(errorText(error));
    } catch (...) {
        setBackupMessage(QString::fromStdString(
            L("The backup copy could not be made.", {}, "Status line after a failed backup.")));
    }
    services_.routines->noteBackupFailure(*this, unreachable);
    refreshBackupHealth();
}

void AppModel::backUpIfDue(std::function<void()> then) {
    // During a move the store's writer is held by the copy: even the
    // checkpoint would wait for it on the main thread.
    if (movesRunning > 0) {
        if (then)
            then();
        return;
    }
    if (store_) {
        try {
            checkpoint(*store_, false);
        } catch (const std::exception&) {
            // The next tick tries again.
        }
    }
    if (!store_ || bundleCopy_ || !backupDestination() || settings_.backupCadence == "manual") {
        if (then)
            then();
        return;
    }
    refreshBackupStatus([this, store = store_, then = std::move(then)] {
        if (store_ == store) {
            const auto last = backupStatus_ ? backupStatus_->last : std::nullopt;
            const auto newestIntake =
                intakeLog_.empty() ? std::nullopt : std::optional<Instant>(intakeLog_.front().at);
            if (StoreCareRules::backupDue(settings_.backupCadence, last, services_.clock->now(),
                                          newestIntake))
                backUpNow();
        }
        if (then)
            then();
    });
}

void AppModel::refreshBackupStatus(std::function<void()> then) {
    const auto destination = backupDestination();
    if (!store_ || !destination) {
        setBackupStatus(std::nullopt);
        if (then)
            then();
        return;
    }
    QPointer<AppModel> model(this);
    QThreadPool::globalInstance()->start(
        [model, store = store_, destination = *destination, then = std::move(then)]() mutable {
            OptionalBackupStatus status;
            try {
                status = BackupCopy::status(destination, store->storeID());
            } catch (const std::exception&) {
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [model, store, status, then = std::move(then)] {
                    if (!model)
                        return;
                    if (model->store() == store)
                        model->setBackupStatus(status);
                    if (then)
                        then();
                },
                Qt::QueuedConnection);
        });
}

void AppModel::refreshBackupHealth() {
    if (!store_) {
        setBackupHealth(std::nullopt);
        return;
    }
    OptionalBackupProblem problem;
    try {
        problem = Notices(*store_).backupHealth(backupDestination().has_value(), lastBackupAt(),
                                                services_.clock->now());
    } catch (const std::exception&) {
    }
    setBackupHealth(problem);
}

AppModel::OptionalInstant AppModel::lastBackupAt() const {
    if (!store_)
        return std::nullopt;
    try {
        return store_->writer().read([](Connection& db) -> OptionalInstant {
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
