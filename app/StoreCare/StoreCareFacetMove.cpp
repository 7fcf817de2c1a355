#include "Intake/IntakeFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/UUIDv7.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/StoreMove.h"
#include "store/StoreRestore.h"
#include "store/crypto/RecoveryKey.h"
#include "store/crypto/StoreKeyError.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <utility>

namespace rz {

namespace {

namespace fs = std::filesystem;

QString placeText(const std::string& text) {
    return QString::fromStdString(text);
}

QString placeText(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Where a restore is being laid, kept while it runs: a restore killed part
// way leaves its laying folder, which the next run of the program removes.
constexpr std::string_view restoreLayingKey = "Rizozazez.restoreLaying";

// Keeps the laying folder in the preferences for as long as it lives.
class RememberedLaying {
public:
    RememberedLaying(Preferences& preferences, const fs::path& laying) : preferences_(preferences) {
        try {
            preferences_.setValue(restoreLayingKey, laying.string());
        } catch (const PreferencesError& error) {
            Log::note("Restore's laying folder not remembered", LogField::error(error));
        }
    }
    ~RememberedLaying() {
        try {
            preferences_.removeValue(restoreLayingKey);
        } catch (const PreferencesError&) {
        }
    }
    RememberedLaying(const RememberedLaying&) = delete;
    RememberedLaying& operator=(const RememberedLaying&) = delete;

private:
    Preferences& preferences_;
};

std::string trimmedWords(const QString& words) {
    std::string text = words.toStdString();
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

fs::path StoreCareFacet::moveTarget(const fs::path& current, const fs::path& chosen) {
    fs::path name = current.filename();
    if (name.empty())
        name = current.parent_path().filename();
    if (name == "Store")
        name = "Rizozazez Zudur Store";
    return chosen / name;
}

void StoreCareFacet::chooseMoveDestination() {
    if (!model().chooseFolder)
        return;
    model().chooseFolder(
        placeText(L("Move Here", {}, "Button of the folder chooser for moving the store.")),
        placeText(L("Choose the folder to move the store into (an external disk, for "
                    "example). The current one stays until you delete it.",
                    {}, "Message of the folder chooser for moving the store.")),
        [care = QPointer<StoreCareFacet>(this)](const fs::path& chosen) {
            if (care)
                care->moveStore(chosen);
        });
}

void StoreCareFacet::moveStore(const fs::path& chosen) {
    if (chosen.empty() || !model().store() || model().storeFolder().isEmpty())
        return;
    if (model().bundleCopy() || movesRunning > 0) {
        // A received bundle's copy is not the user's store to move, and one
        // move at a time: writable() says why.
        model().writable();
        return;
    }
    const fs::path from(model().storeFolder().toStdString());
    const fs::path target = moveTarget(from, chosen);
    if (StoreMove::isCloudSynced(target)) {
        std::vector<Blocked::Action> actions;
        actions.push_back({QStringLiteral("backupThere"),
                           placeText(L("Set up a Backup copy there", {},
                                       "Action of the report refusing to move the store into a "
                                       "cloud-synced folder.")),
                           [this] {
                               if (chooseBackupPlace)
                                   chooseBackupPlace();
                           }});
        model().setBlocked(Blocked::make(
            Worded::of([] { return StoreMove::Failure::cloudFolder().description(); }),
            std::move(actions)));
        return;
    }

    const QString entry =
        QStringLiteral("\u00B7") + placeText(L("Moving the store…", {}, "Busy entry of a move."));
    model().beginBusy(entry);
    // Nothing may write to the store while it is copied: what is written
    // after the copy would be left behind in the old folder. From here on no
    // backup, check, income refresh or notice starts a write, and the copy
    // waits for a backup, check or other work that is already writing.
    ++movesRunning;
    model().services().routines->stopWatching(model());
    model().intake().stopMailWatchers();

    std::shared_ptr<Store> moved = model().store();
    QPointer<StoreCareFacet> care(this);
    waitingMove_ = [care, moved, from, target, entry] {
        QThreadPool::globalInstance()->start([care, moved, from, target, entry] {
            std::exception_ptr failure;
            try {
                StoreMove::copy(*moved, target);
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [care, moved, from, target, failure, entry] {
                    if (care)
                        care->finishMove(moved, from, target, failure, entry);
                },
                Qt::QueuedConnection);
        });
    };
    startMoveWhenQuiet();
}

void StoreCareFacet::startMoveWhenQuiet() {
    if (!waitingMove_)
        return;
    // Queued, so that what the finished copy or check still does in the
    // handler that ended it is written before the move holds the store.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!waitingMove_ || backupRunning() || verifyRunning() || model().writingIntoStore())
                return;
            moveCopying = true;
            std::exchange(waitingMove_, nullptr)();
        },
        Qt::QueuedConnection);
}

void StoreCareFacet::failMove(const QString& sentence) {
    model().setBlocked(Blocked::make(Worded::of([why = sentence.toStdString()] {
        return L("%@ Nothing changed: the store is still where it was.", {why},
                 "Report of a failed move of the store; %@ is why it failed.");
    })));
}

void StoreCareFacet::finishMove(const std::shared_ptr<Store>& moved, const fs::path& from,
                                const fs::path& target, std::exception_ptr failure,
                                const QString& entry) {
    model().endBusy(entry);
    --movesRunning;
    moveCopying = false;
    const bool stillOpen = model().store() == moved && model().storeFolder() == placeText(from);
    const auto resume = [this, stillOpen] {
        if (!stillOpen || movesRunning > 0)
            return;
        model().services().routines->startWatching(model());
        model().intake().startMailWatchers();
    };
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            failMove(errorText(error));
        }
        resume();
        return;
    }
    if (!stillOpen) {
        model().setBlocked(Blocked::make(Worded::of([copy = target.string()] {
            return L("The store was copied to %@, but another store was opened meanwhile, so the "
                     "application stays where it is.",
                     {copy},
                     "Report of a move whose copy finished after another store was opened; %@ "
                     "is the copy's folder.");
        })));
        return;
    }

    // The copy is opened and locked before the old store is let go: if
    // either fails, the application keeps working where it was.
    std::shared_ptr<Store> copy;
    try {
        copy = Store::open(target, model().services().keyring, model().services().computer,
                           model().services().clock->now());
        model().holdLock(StoreLock::acquire(target, model().services().clock->now(), false),
                         target);
    } catch (const std::exception& error) {
        copy.reset();
        failMove(errorText(error));
        resume();
        return;
    }
    model().attach(std::move(copy), target); // lets go of the old folder's lock
    switchToCopy(from, target);
}

void StoreCareFacet::switchToCopy(const fs::path& from, const fs::path& target) {
    if (!model().store() || model().storeFolder() != placeText(target)) {
        failMove(placeText(L("The copy at %@ could not be opened.", {target.string()},
                             "Part of a failed move's report; %@ is the copy's folder.")));
        return;
    }
    const auto now = model().services().clock->now();
    try {
        model().store()->writer().write([&](Connection& db) {
            const auto business = model().store()->activeEntity(db);
            if (!business)
                return;
            Record::insert(
                db, EventRecord{UUIDv7::make(now), business->id, std::nullopt, now,
                                EventRecord::Kind::storeMoved,
                                "Store moved from " + from.string() + " to " + target.string(),
                                std::nullopt});
        });
    } catch (const std::exception&) {
        // The move stands without its line in the history.
    }
    if (startVerification)
        startVerification();

    std::vector<Blocked::Action> actions;
    actions.push_back({QStringLiteral("trashOld"),
                       placeText(L("Delete the old copy", {},
                                   "Action of the report of a finished move: moves the old "
                                   "folder to the trash.")),
                       [this, from] {
                           if (moveToTrash)
                               moveToTrash(from);
                           else
                               QFile::moveToTrash(placeText(from));
                       }});
    model().setBlocked(Blocked::make(
        placeText(L("The store is now at %@, every file checked. The old copy is still at %@.",
                    {target.string(), from.string()},
                    "Report of a finished move; the new folder, then the old one.")),
        std::move(actions)));
}

void StoreCareFacet::removeUnfinishedRestore() {
    Preferences& preferences = *model().services().preferences;
    const auto value = preferences.value(restoreLayingKey);
    if (!value)
        return;
    // Only a folder named as a laying folder is ever removed: the
    // preference is a file anyone may edit.
    if (value->is_string()) {
        const fs::path laying(value->get<std::string>());
        if (laying.is_absolute() && StoreRestore::isLayingFolder(laying)) {
            std::error_code error;
            if (fs::remove_all(laying, error) > 0)
                Log::note("Unfinished restore removed");
        }
    }
    try {
        preferences.removeValue(restoreLayingKey);
    } catch (const PreferencesError&) {
    }
}

std::optional<QString> StoreCareFacet::restore(const StoreRestore::Found& found,
                                               const std::optional<std::string>& snapshot,
                                               const fs::path& target, const QString& words) {
    // The store is laid, opened and finished beside the target and moved
    // into place only then: a restore cut short at any point leaves nothing
    // in the target that opens as a store with originals missing.
    const RememberedLaying remembered(*model().services().preferences,
                                      StoreRestore::layingFolder(target));
    fs::path laid;
    try {
        laid = StoreRestore::layAside(found, snapshot, target);
    } catch (const std::exception& error) {
        std::error_code ignored;
        fs::remove_all(StoreRestore::layingFolder(target), ignored);
        return errorText(error);
    }
    const auto clearLaid = [&] {
        std::error_code ignored;
        fs::remove_all(laid, ignored);
    };

    const auto now = model().services().clock->now();
    const std::string typed = trimmedWords(words);
    const auto openAt = [&](const fs::path& folder) -> std::shared_ptr<Store> {
        try {
            return Store::open(folder, model().services().keyring, model().services().computer,
                               now);
        } catch (const StoreKeyError& error) {
            if (error.errorCase() != StoreKeyError::Case::locked || typed.empty())
                throw;
            return Store::unlock(folder, RecoveryKey::fromTyped(typed), model().services().keyring,
                                 model().services().computer, now);
        }
    };
    std::shared_ptr<Store> restored;
    std::int64_t missing = 0;
    try {
        try {
            restored = openAt(laid);
        } catch (const StoreKeyError& error) {
            if (error.errorCase() != StoreKeyError::Case::locked || !typed.empty())
                throw;
            clearLaid();
            return placeText(L("This computer doesn't have the key for this store. Type the "
                               "24 words of its recovery key.",
                               {}, "Restore sheet: the store's key is missing here."));
        }
        missing = StoreRestore::finish(*restored, now);
        // Closed before its folder moves; opened again where it now lies.
        restored.reset();
        StoreRestore::putInPlace(laid, target);
    } catch (const std::exception& error) {
        restored.reset();
        clearLaid();
        return errorText(error);
    }
    try {
        restored = openAt(target);
    } catch (const std::exception& error) {
        // The restore is whole in its place; only this opening failed.
        return errorText(error);
    }

    try {
        model().holdLock(StoreLock::acquire(target, now, true), target);
    } catch (const std::exception&) {
        // The restored store opens without a lock rather than not at all.
    }
    model().attach(std::move(restored), target);
    if (startVerification)
        startVerification();
    if (missing > 0) {
        model().setWordedToast(Worded::of([=] {
            return L("Restored; %lld originals are missing from the backup and marked "
                     "for review.",
                     {static_cast<long long>(missing)},
                     "Confirms a restore; %lld is how many originals are missing.");
        }));
    } else {
        model().setToast(placeText(L("Restored. Verifying every original now.", {},
                                     "Confirms a restore with every original present.")));
    }
    return std::nullopt;
}

} // namespace rz
