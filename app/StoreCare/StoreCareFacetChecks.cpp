/*
 * Looks after an open store: a repeating timer first decides on a backup and then on a quiet
 * check, while other calls check on request, mend a problem from the backup, trash an unused file,
 * and measure disk encryption and size. The check and the two measurements run on the global
 * thread pool and queue their results back to the application object. There a QPointer tells
 * whether the facet still exists, and the store or folder is compared with the one the work began
 * with, so a late answer is not shown for another store. One flag, verifyRunning_, is shared by
 * both kinds of check and keeps a second from starting beside the first.
 */
#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/PrivateFiles.h"
#include "ledger/Maintenance.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/StoreCareRules.h"
#include "model/Timers.h"
#include "records/Record.h"
#include "store/BundleCopy.h"
#include "store/StoreVolume.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace rz {

namespace {

QString storeCareText(std::string text) {
    return QString::fromStdString(text);
}

// Whether `file`, once every link is followed, still lies below `folder`.
bool resolvesInside(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::error_code error;
    const auto root = std::filesystem::canonical(folder, error);
    // A path that doesn't exist can't be made canonical, so a missing folder counts as not inside.
    if (error)
        return false;
    // The parent is resolved and the last name left alone: a link is judged by where it lies, not
    // by what it points to.
    const auto parent = std::filesystem::canonical(file.parent_path(), error);
    if (error)
        return false;
    // Compared name by name, not as text: from /s, the parent /s/a gives "a" and passes, /s itself
    // gives "." and passes, while /s2 gives "../s2" and fails. An empty result means that no
    // relative path exists.
    const auto relative = parent.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

void StoreRoutines::scheduleBackups(AppModel& model) {
    model.storeCare().scheduleBackups();
}

void StoreRoutines::checkStoreDisk(AppModel& model) {
    model.storeCare().checkStoreDisk();
}

// Also called from the worker in startCheck, which holds no facet, so this must use nothing but
// the store it is given and must not assume the main thread.
void StoreCareFacet::rebuildSearchIfDue(Store& store) {
    // A failure leaves the request for the next opening or check.
    try {
        if (const auto indexed = Maintenance::rebuildSearchIfDue(store))
            Log::note("Search index rebuilt", LogField::count("documents", *indexed));
    } catch (const std::exception& error) {
        Log::note("Search index not rebuilt", LogField::error(error));
    }
}

// May be called again: the earlier timer is retired first, so two don't tick side by side. The
// first backup decision is made at once instead of one interval later; the quiet check waits for
// careTick.
void StoreCareFacet::scheduleBackups() {
    retireTimer(backupTimer);
    backupTimer = new QTimer(this);
    backupTimer->setInterval(std::chrono::milliseconds(StoreCareRules::careEvery));
    connect(backupTimer, &QTimer::timeout, this, &StoreCareFacet::careTick);
    backupTimer->start();
    backUpIfDue();
    refreshBackupHealth();
}

void StoreCareFacet::careTick() {
    // The quiet check looks only once the backup decision is made, so that it
    // never starts beside a copy that is just starting.
    QPointer<StoreCareFacet> care(this);
    backUpIfDue([care] {
        if (care)
            care->verifyInBackgroundIfDue();
    });
}

// A check asked for by hand. With no store open, or with a check already running, the request is
// dropped without a message.
void StoreCareFacet::verifyStore() {
    if (!model().store() || verifyRunning_)
        return;
    if (movesRunning > 0) {
        model().writable(); // says why: the check's line would stay behind in the old folder
        return;
    }
    startCheck(false);
}

// Gathers the facts and leaves the decision to StoreCareRules. The event query and the idle and
// power readings are made after the cheap conditions hold, so most of the work is spared on a tick
// that can't lead to a check.
void StoreCareFacet::verifyInBackgroundIfDue() {
    StoreCareRules::QuietCheckState state;
    state.storeOpen = model().store() && !model().bundleCopy();
    state.checkRunning = verifyRunning_;
    state.backupRunning = backupRunning_;
    state.moveRunning = movesRunning > 0;
    state.owner = !model().profile().isAccountant();
    state.now = model().services().clock->now();
    if (state.storeOpen && !state.checkRunning && !state.backupRunning && state.owner) {
        const auto last = lastVerified();
        state.lastVerified = last ? std::optional<Instant>(last->at) : std::nullopt;
        // The start of the last quiet check counts as well as the recorded one, whichever is
        // later: with a record from 09:00 and a start at 12:00, 12:00 is used. Without this, a
        // check that failed before leaving a record would look due again on the next tick. The
        // start counts for the same store object alone.
        if (quietCheckAt_ && quietCheckStore_.lock() == model().store() &&
            (!state.lastVerified || *state.lastVerified < *quietCheckAt_))
            state.lastVerified = quietCheckAt_;
        state.idleFor = model().services().idle ? model().services().idle->idleFor() : std::nullopt;
        // Without a power service the computer is taken to be on mains.
        state.onMains = model().services().power ? model().services().power->onMains() : true;
    }
    if (StoreCareRules::quietCheckDue(state))
        startCheck(true);
}

// The caller must have made sure that a store is open and that no check runs; neither is tested
// here. The flag is set before the work is queued, so a second request is turned away even while
// the first still waits for a thread.
void StoreCareFacet::startCheck(bool quiet) {
    setVerifyRunning(true);
    QPointer<StoreCareFacet> care(this);
    const Instant now = model().services().clock->now();
    if (quiet) {
        quietCheckStore_ = model().store();
        quietCheckAt_ = now;
    }
    // The shared pointer keeps the store alive until the check ends, even if the model closes it
    // meanwhile.
    auto work = [care, quiet, store = model().store(), now] {
        std::variant<StoreCheck::Report, std::exception_ptr> outcome = std::exception_ptr();
        try {
            outcome = StoreCheck(*store).run(now);
        } catch (...) {
            outcome = std::current_exception();
        }
        const auto* checked = std::get_if<StoreCheck::Report>(&outcome);
        // Read now because outcome is moved into the queued call below.
        const bool indexDamaged = checked && checked->searchIndex != "OK";
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [care, quiet, store, outcome = std::move(outcome)] {
                if (!care)
                    return;
                // Comes before the test on the store: after a switch the report is dropped, but
                // the flag must still clear or no further check could start.
                care->setVerifyRunning(false);
                care->startMoveWhenQuiet();
                if (care->model().store() != store)
                    return; // the store was closed or switched meanwhile
                const auto* report = std::get_if<StoreCheck::Report>(&outcome);
                if (report && quiet) {
                    // Problems found by a quiet check go out as a notification; the report shown
                    // for a requested check is left as it was.
                    care->model().services().routines->notifyCheckProblems(care->model(), *report);
                    care->model().reload();
                    return;
                }
                if (report) {
                    care->setVerifyReport(*report);
                    care->model().reload();
                    return;
                }
                const std::exception_ptr failure = std::get<std::exception_ptr>(outcome);
                // Stays false for something thrown that is not a std::exception; the message then
                // has an empty cause.
                bool told = false;
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    told = true;
                    Log::note("Store check failed", LogField::error(error));
                } catch (...) {
                }
                // The cause, worded with the sentence each time it is read.
                const Worded cause = told ? errorWorded(failure) : Worded();
                // A quiet check that failed is told as one asked for is, once:
                // it is not tried again before the next one is due.
                care->model().setBlocked(Blocked::make(Worded::of([cause] {
                    return L("Verify couldn't finish: %@", {cause.text()},
                             "Shown when checking the store stopped; %@ is the cause.");
                })));
            },
            Qt::QueuedConnection);
        // After the report: the index is rebuilt from the documents, and the
        // next check finds it whole.
        if (indexDamaged && !rz::bundleCopy(*store))
            rebuildSearchIfDue(*store);
    };
    // The quiet check yields to everything else the computer does.
    QThreadPool::globalInstance()->start(std::move(work), quiet ? -1 : 0);
}

// Returns nothing on success, otherwise the sentence to show beside the problem. The work is done
// on the calling thread.
std::optional<QString> StoreCareFacet::repair(const StoreCheck::Problem& problem) {
    if (!model().store())
        return storeCareText(L("No store is open.", {}, "Shown when a repair finds no store."));
    const auto destination = backupDestination();
    if (!destination)
        return storeCareText(L("No backup copy is set up: Settings › Storage.", {},
                               "Shown beside a store problem that cannot be repaired because "
                               "no backup folder is set up."));
    try {
        if (StoreCheck(*model().store()).repair(problem, *destination))
            return std::nullopt;
        return storeCareText(L("The backup copy doesn't have a good copy of this file.", {},
                               "Shown beside a store problem the backup cannot repair."));
    } catch (const std::exception& error) {
        return errorText(error);
    }
}

// Returns nothing once the file is in the trash, otherwise the reason. The tests run from the
// problem's kind to its written path to the place it resolves to, and all come before the file is
// touched.
std::optional<QString> StoreCareFacet::trashOrphan(const StoreCheck::Problem& problem) {
    if (!model().store() || model().storeFolder().isEmpty())
        return storeCareText(L("No store is open.", {}, "Shown when a repair finds no store."));
    // Only a file that no record names may go, and only one inside the store.
    const std::filesystem::path folder(model().storeFolder().toStdString());
    const auto refused = [] {
        return storeCareText(L("This file isn't one the store can let go of.", {},
                               "Shown when a file to move to the trash is not an unused file "
                               "inside the store."));
    };
    if (problem.kind != StoreCheck::Problem::Kind::orphan)
        return refused();
    try {
        Store::checkStorePath(problem.path);
    } catch (const std::exception&) {
        return refused();
    }
    // Joining an absolute path discards the folder: /s joined with /t/x is /t/x. The joined result
    // is therefore what gets tested, and this one would be refused.
    const auto file = folder / std::filesystem::path(problem.path);
    if (!resolvesInside(folder, file))
        return refused();
    // This error is not read: whether the file can go is decided by the move itself.
    std::error_code error;
    // A read-only file moves as well; it stays readable by its owner alone.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace | std::filesystem::perm_options::nofollow, error);
    // The trash lives in the user's data folder; without that folder the
    // move would land somewhere unexpected.
    (void)PrivateFiles::createFolders(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString());
    if (!QFile::moveToTrash(QString::fromStdString(file.string())))
        return storeCareText(L("This file couldn't be moved to the trash.", {},
                               "Shown when an unused file of the store cannot be moved to the "
                               "trash."));
    return std::nullopt;
}

void StoreCareFacet::checkStoreDisk() {
    if (!model().store() || model().storeFolder().isEmpty())
        return;
    const QString folder = model().storeFolder();
    // A probe set in diskEncryption takes the place of the real one. It is copied into the job and
    // called on a pool thread, so it must not rely on the main thread.
    auto ask = diskEncryption;
    if (!ask) {
        ask = [](const std::filesystem::path& inside) {
            return StoreVolume::diskEncryption(inside);
        };
    }
    QPointer<StoreCareFacet> care(this);
    QThreadPool::globalInstance()->start([care, folder, ask = std::move(ask)] {
        const auto encrypted = ask(std::filesystem::path(folder.toStdString()));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [care, folder, encrypted] {
                // The answer is for the folder asked about; if another store has been opened
                // since, it is dropped. The warning is set by an answer equal to false.
                if (care && care->model().storeFolder() == folder)
                    care->setStoreDiskUnencrypted(encrypted == false);
            },
            Qt::QueuedConnection);
    });
}

// Gives the newest event of a finished check. A failed read looks the same as a store without one,
// so verifyInBackgroundIfDue then goes by its own remembered start, if it has one.
StoreCareFacet::OptionalEvent StoreCareFacet::lastVerified() const {
    if (!model().store())
        return std::nullopt;
    try {
        return model().store()->writer().read([](Connection& db) -> OptionalEvent {
            auto events = Record::fetchAllFromSql<EventRecord>(
                db, "SELECT * FROM event WHERE kind = ? ORDER BY at DESC LIMIT 1",
                {std::string(toRaw(EventRecord::Kind::verified))});
            if (events.empty())
                return std::nullopt;
            return std::move(events.front());
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void StoreCareFacet::refreshStoreSize() {
    if (model().storeFolder().isEmpty()) {
        // Set directly, with no job: any count still under way finds a different folder and is
        // dropped.
        setStoreSize(0);
        return;
    }
    const QString folder = model().storeFolder();
    QPointer<StoreCareFacet> care(this);
    QThreadPool::globalInstance()->start([care, folder] {
        namespace fs = std::filesystem;
        std::int64_t total = 0;
        std::error_code error;
        // An error in walking the folders ends the loop, and the sum reached so far is what gets
        // reported.
        for (auto it = fs::recursive_directory_iterator(
                 fs::path(folder.toStdString()), fs::directory_options::skip_permission_denied,
                 error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // Kept apart from the walk's error, so a file that vanishes before it is measured is
            // left out and the loop goes on.
            std::error_code sizeError;
            // The link test is needed because is_regular_file follows links: a link to a 5 MB file
            // adds 0, not 5 MB.
            if (!it->is_symlink(sizeError) && it->is_regular_file(sizeError)) {
                const auto size = it->file_size(sizeError);
                if (!sizeError)
                    total += static_cast<std::int64_t>(size);
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [care, folder, total] {
                if (care && care->model().storeFolder() == folder)
                    care->setStoreSize(total);
            },
            Qt::QueuedConnection);
    });
}

} // namespace rz
