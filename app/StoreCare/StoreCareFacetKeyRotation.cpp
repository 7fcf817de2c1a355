/*
 * Replaces the recovery key, and changes the store key in two stages: rotateStoreKey checks the
 * words and begins, then resumeKeyRotation carries the work through on a pool thread. A rotation
 * still pending in the store is picked up by that same second stage. Each run owns a
 * KeyRotationStop, and keyRotationStop refers to the latest, so starting a run silences the one
 * before it. Progress and outcome are queued to the application object, and finishKeyRotation
 * turns the outcome into the status shown.
 */
#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "ledger/DocumentHistory.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/KeyRotationProgress.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace rz {

void StoreRoutines::resumeKeyRotation(AppModel& model) {
    model.storeCare().resumeKeyRotation();
}

// Returns nothing when no store is open, otherwise either the new key or the text of the error.
std::optional<StoreCareFacet::RecoveryKeyReplacement> StoreCareFacet::replaceRecoveryKey() {
    if (!model().store())
        return std::nullopt;
    try {
        RecoveryKey fresh = model().store()->replaceRecoveryKey(model().services().keyring);
        // Recorded after the key has changed. logKeyRotation keeps a std::exception from the write
        // to itself, so such a failure doesn't cost the caller the new key.
        logKeyRotation(*model().store(),
                       "Recovery key replaced; the old words no longer open the store");
        return RecoveryKeyReplacement(std::move(fresh));
    } catch (const std::exception& error) {
        return RecoveryKeyReplacement(errorText(error));
    }
}

// Tells whether the words can be read as a recovery key, not whether they open this store; that
// comes out in beginKeyRotation.
std::optional<QString> StoreCareFacet::recoveryWordsProblem(const QString& words) {
    try {
        RecoveryKey::fromTyped(words.toStdString());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return std::nullopt;
}

// Each path ends in one call of done: directly for a missing store or unreadable words, otherwise
// later from the queued call. An empty answer means that the rotation has begun, not that it is
// complete; the rest is told through setKeyRotation.
void StoreCareFacet::rotateStoreKey(const QString& words,
                                    std::function<void(std::optional<QString>)> done) {
    if (!model().store()) {
        done(QString::fromStdString(L("No store is open.")));
        return;
    }
    if (auto problem = recoveryWordsProblem(words)) {
        done(std::move(problem));
        return;
    }
    std::optional<RecoveryKey> recovery;
    try {
        recovery.emplace(RecoveryKey::fromTyped(words.toStdString()));
    } catch (const std::exception& error) {
        done(errorText(error));
        return;
    }
    // Checking the words runs the recovery seal's key derivation, which takes
    // a noticeable moment: off the main thread, so the window stays live.
    QPointer<StoreCareFacet> care(this);
    QThreadPool::globalInstance()->start(
        [care, store = model().store(), writing = model().beginWriting(model().jobTicket()),
         keyring = model().services().keyring, recovery = std::move(*recovery),
         now = model().services().clock->now(), done = std::move(done)]() mutable {
            std::exception_ptr failure;
            try {
                store->beginKeyRotation(recovery, keyring, now);
            } catch (...) {
                failure = std::current_exception();
            }
            // Given up before the queued call is posted, because resumeKeyRotation, called from
            // there, takes a writing claim of its own.
            writing.reset();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [care, store, failure, done = std::move(done)] {
                    if (failure) {
                        try {
                            std::rethrow_exception(failure);
                        } catch (const std::exception& error) {
                            done(errorText(error));
                        } catch (...) {
                            done(QString::fromStdString(L("The store key could not be changed.")));
                        }
                        return;
                    }
                    // The rotation has begun even though the facet is gone, so the caller is still
                    // told of success.
                    if (!care) {
                        done(std::nullopt);
                        return;
                    }
                    // Goes to the history of the store whose key is changing, even if the model
                    // has another open by now.
                    care->logKeyRotation(*store, "Store key rotation started");
                    // A store attached meanwhile resumes the rotation itself the
                    // next time it is attached.
                    if (care->model().store() == store)
                        care->resumeKeyRotation();
                    done(std::nullopt);
                },
                Qt::QueuedConnection);
        });
}

void StoreCareFacet::resumeKeyRotation() {
    // Comes before the tests below, so a run for a store that was closed or switched is told to
    // stop even when there is nothing new to resume. keyRotationStop must therefore not be null,
    // even on the first call.
    keyRotationStop->stop();
    if (!model().store() || model().bundleCopy() || !model().store()->keyRotationPending()) {
        setKeyRotation(std::nullopt);
        return;
    }
    // A new object for each run: the old run keeps its own and stays stopped, which clearing a
    // shared flag would undo.
    auto stop = std::make_shared<KeyRotationStop>();
    keyRotationStop = stop;
    setKeyRotation(KeyRotationStatus{});
    QPointer<StoreCareFacet> care(this);
    QThreadPool::globalInstance()->start([care, store = model().store(), stop,
                                          writing = model().beginWriting(model().jobTicket()),
                                          keyring = model().services().keyring]() mutable {
        KeyRotationProgress progress;
        std::variant<bool, std::exception_ptr> outcome = false;
        try {
            outcome =
                store->continueKeyRotation(keyring, [&](std::int64_t done, std::int64_t total) {
                    if (progress.changed(done, total)) {
                        QMetaObject::invokeMethod(
                            QCoreApplication::instance(),
                            [care, stop, done, total] {
                                // Asked again here because a report may have been queued before
                                // the stop; it must not overwrite the status of a newer run.
                                if (care && !stop->stopped())
                                    care->setKeyRotation(
                                        KeyRotationStatus{done, total, false, std::nullopt});
                            },
                            Qt::QueuedConnection);
                    }
                    // This answer is how a stop reaches the work: it turns false at the first
                    // progress report after stop() was called.
                    return !stop->stopped();
                });
        } catch (...) {
            outcome = std::current_exception();
        }
        writing.reset();
        // Queued to the same object as the progress reports, so it runs after them and a late
        // count can't replace the final status.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [care, stop, store, outcome] {
                if (care)
                    care->finishKeyRotation(stop, store, outcome);
            },
            Qt::QueuedConnection);
    });
}

// Handles three outcomes: an exception shows its text, true shows completion, and false clears the
// status.
void StoreCareFacet::finishKeyRotation(const std::shared_ptr<KeyRotationStop>& stop,
                                       const std::shared_ptr<Store>& store,
                                       std::variant<bool, std::exception_ptr> outcome) {
    // A run stopped by a newer one, or by another store being attached,
    // reports nothing: the status belongs to whatever runs now.
    if (stop->stopped() || store != model().store())
        return;
    if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
        QString text;
        try {
            std::rethrow_exception(*failure);
        } catch (const std::exception& error) {
            Log::note("Store key rotation stopped", LogField::error(error));
            text = errorText(error);
        } catch (...) {
            text = QString::fromStdString(L("The store key could not be changed."));
        }
        setKeyRotation(KeyRotationStatus{0, 0, false, text});
        return;
    }
    if (std::get<bool>(outcome)) {
        logKeyRotation(*store, "Store key rotated: every file and the database re-encrypted; the "
                               "old key opens nothing");
        // The last field tells whether any seals were dropped: a count of 2 gives true, 0 gives
        // false.
        setKeyRotation(
            KeyRotationStatus{0, 0, true, std::nullopt, store->sealsDroppedByRotation() > 0});
        return;
    }
    setKeyRotation(std::nullopt);
}

// Adds one event under the store's active entity; without one, nothing is written. A failed write
// is noted in the log and not passed on, since the key step it describes has already happened.
void StoreCareFacet::logKeyRotation(Store& store, const std::string& summary) {
    const Instant now = model().services().clock->now();
    try {
        store.writer().write([&](Connection& db) {
            if (const auto business = store.activeEntity(db)) {
                DocumentHistory::appendEvent(db, business->id, std::nullopt, now,
                                             EventRecord::Kind::edited, summary);
            }
        });
    } catch (const std::exception& error) {
        Log::note("Key change not recorded in the history", LogField::error(error));
    }
}

} // namespace rz
