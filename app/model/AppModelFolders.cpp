/*
 * Watches the user's folders for new documents and scans them into the store. A watcher, a timer,
 * a retry or the user leads to a scan, which runs on the thread pool and posts its outcome back to
 * the main thread, where the model is reloaded and messages are shown. Model state is touched on
 * the main thread; workers carry copies, a ticket for the store and a guarded pointer, because the
 * model may be gone or the store replaced before they finish. The same timers also drive mailbox
 * syncing and the overdue checks.
 */
#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "intake/Pipeline.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sources/CloudFiles.h"
#include "sources/FolderWatcher.h"
#include "sources/WatchedFolders.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <thread>
#include <variant>

namespace rz {
namespace {

namespace fs = std::filesystem;

QString folderText(const std::string& text) {
    return QString::fromStdString(text);
}

// The sync clients' folders of this user: a scan of a folder inside one sees
// files that are still only in the cloud.
std::shared_ptr<const CloudFiles> cloudOfThisUser() {
    return std::make_shared<SyncClientFiles>(SyncClientFiles::forHome(FolderSource::userHome()));
}

// Built anew for each use. The renderer may be null where a folder is just added or resolved; a
// scan passes the real one.
FolderSource folderSourceOver(Store& store, std::shared_ptr<EmailRenderer> renderer) {
    return FolderSource(store, Pipeline(store), std::move(renderer), cloudOfThisUser());
}

// The pointer leads into the given list and is valid until that list changes. Null means that the
// folder is no longer there.
const SourceRecord* folderNamed(const AppModel::Sources& folders, const std::string& id) {
    for (const SourceRecord& folder : folders) {
        if (folder.id == id) {
            return &folder;
        }
    }
    return nullptr;
}

} // namespace

void AppModel::chooseFolderToWatch() {
    if (!store_ || profile_.isAccountant() || !writable() || !chooseFolder) {
        return;
    }
    // The panel may answer after the model has been destroyed, so the callback holds a guarded
    // pointer and does nothing in that case.
    QPointer<AppModel> self(this);
    chooseFolder(folderText(L("Watch Folder", {}, "Button of the panel that picks a folder to watch.")),
                 folderText(L("Rizozazez Zudur will look at the documents in this folder now and "
                              "whenever new ones arrive. It never moves, renames or deletes them.")),
                 [self](const fs::path& folder) {
                     if (self) {
                         self->watchFolder(folder);
                     }
                 });
}

void AppModel::watchFolder(const fs::path& folder) {
    if (!store_) {
        return;
    }
    SourceRecord source;
    try {
        source = folderSourceOver(*store_, nullptr).add(folder, true, services_.clock->now());
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    // The reload comes first because startWatching takes its folders from the model's list, which
    // has to contain the new source by then.
    reload();
    startWatching();
    scan(source);
}

void AppModel::stopFolderWatchers() {
    for (auto& [id, watcher] : folderWatchers_) {
        watcher->stop();
    }
    folderWatchers_.clear();
}

// Starts over each time: the old watchers are stopped, then each enabled folder that can be
// resolved gets a new one. It also resets the sweep timer and scans at once, which picks up files
// that arrived while nothing was watching.
void AppModel::startWatching() {
    stopFolderWatchers();
    if (!store_) {
        return;
    }
    const FolderSource folders = folderSourceOver(*store_, nullptr);
    QPointer<AppModel> model(this);
    for (const SourceRecord& source : allFolders_) {
        if (!source.enabled) {
            continue;
        }
        fs::path folder;
        try {
            folder = folders.resolve(source);
        } catch (const std::exception&) {
            // No watcher: the folder's next scan says that it is gone.
            continue;
        }
        const std::string id = source.id;
        // Runs on the watcher's own thread once a burst of changes is over;
        // the scan itself is started on the main thread.
        auto changed = [model, id] {
            // The call is posted to the application object, not to the model, since the model
            // could be destroyed while the watcher's thread is posting. The pointer is then tested
            // on the main thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [model, id] {
                    if (!model) {
                        return;
                    }
                    // The record is looked up again by id, so a change that arrives late for a
                    // removed folder is ignored and a changed record is used as it is now.
                    if (const SourceRecord* current = folderNamed(model->allFolders_, id)) {
                        model->scan(*current);
                    }
                },
                Qt::QueuedConnection);
        };
        folderWatchers_[id] = std::make_shared<FolderWatcher>(
            std::vector<std::string>{folder.string()}, std::chrono::milliseconds(1000),
            std::move(changed));
    }
    scheduleSweep();
    scanAll();
}

// The database goes first: if the write fails, the error is shown and the watcher keeps running,
// so the folder stays watched as the store says.
void AppModel::stopWatching(const SourceRecord& source) {
    if (!store_) {
        return;
    }
    const Instant now = services_.clock->now();
    try {
        store_->writer().write([&](Connection& connection) {
            const std::string messagesOfSource = "SELECT id FROM message WHERE source_id = ?";
            // Documents outlive the source, so their links to its messages are cleared before
            // those messages are deleted. In the other order the subquery would find no messages
            // and the links would be left behind.
            connection.execute("UPDATE document SET message_id = NULL WHERE message_id IN (" +
                                   messagesOfSource + ")",
                               {source.id});
            connection.execute(
                "UPDATE document_origin SET message_id = NULL WHERE message_id IN (" +
                    messagesOfSource + ")",
                {source.id});
            connection.execute("DELETE FROM message WHERE source_id = ?", {source.id});
            connection.execute("DELETE FROM folder_file_state WHERE source_id = ?", {source.id});
            connection.execute("DELETE FROM source WHERE id = ?", {source.id});
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), source.entityId, std::nullopt, now,
                                       EventRecord::Kind::sourceRemoved,
                                       "Stopped watching " + source.displayName +
                                           ". Documents already added stay.",
                                       std::nullopt});
        });
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    if (auto watcher = folderWatchers_.find(source.id); watcher != folderWatchers_.end()) {
        watcher->second->stop();
        folderWatchers_.erase(watcher);
    }
    reload();
}

void AppModel::scan(const SourceRecord& source) {
    if (!store_) {
        return;
    }
    const Instant started = services_.clock->now();
    const QString entry = QString::fromStdString(source.displayName);
    beginBusy(entry);
    QPointer<AppModel> model(this);
    // The ticket ties the scan to the store that is open now. The worker uses the ticket's store
    // and not store_, which can change on the main thread meanwhile.
    const JobTicket ticket = storeTicket();
    std::shared_ptr<void> writing = beginWriting(ticket);
    QThreadPool::globalInstance()->start([model, ticket, writing = std::move(writing), source,
                                          entry, started,
                                          renderer = services_.emailRenderer]() mutable {
        std::variant<ScanSummary, QString> outcome;
        try {
            outcome = folderSourceOver(*ticket.store, std::move(renderer)).scan(source, started);
        } catch (const std::exception& error) {
            outcome = errorText(error);
        }
        // The hold on the store is given up as soon as the scan is done, without waiting for the
        // main thread to handle the outcome.
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, ticket, source, entry, started, outcome = std::move(outcome)] {
                if (!model) {
                    return;
                }
                // Once the store is no longer the open one, the outcome is dropped, yet the busy
                // entry still has to end. Each path with a living model ends it once, matching
                // beginBusy above.
                if (!model->stillOpen(ticket, "folder scan")) {
                    model->endBusy(entry);
                    return;
                }
                if (const auto* summary = std::get_if<ScanSummary>(&outcome)) {
                    model->reload();
                    // Files still being downloaded can't be taken in yet, so the folder is scanned
                    // again after a delay.
                    if (summary->downloading > 0) {
                        model->scanAgainSoon(source);
                    }
                    if (summary->added > 0) {
                        model->setToast(folderText(L("%@: %lld new documents to review",
                                                     {source.displayName, summary->added})));
                        model->services_.routines->notifyNewForReview(*model, started);
                    }
                } else {
                    model->setErrorMessage(std::get<QString>(outcome));
                }
                model->endBusy(entry);
            },
            Qt::QueuedConnection);
    });
}

void AppModel::scanAll() {
    if (profile_.isAccountant()) {
        return;
    }
    // The loop runs over a copy, so a change to the model's list during a scan can't invalidate
    // it.
    const Sources folders = allFolders_;
    for (const SourceRecord& source : folders) {
        if (source.enabled) {
            scan(source);
        }
    }
}

// Keeps at most one waiting retry for a folder: a newer request stops and replaces the older,
// which restarts the delay.
void AppModel::scanAgainSoon(const SourceRecord& source) {
    const std::string id = source.id;
    if (auto pending = cloudRetries_.find(id); pending != cloudRetries_.end()) {
        pending->second->request_stop();
        cloudRetries_.erase(pending);
    }
    auto retry = std::make_shared<std::stop_source>();
    cloudRetries_[id] = retry;
    // A timer of the event loop stops counting while the computer sleeps;
    // the wait runs on a thread of its own on a clock that does not.
    QPointer<AppModel> model(this);
    // The thread is detached and may outlive the model, so the clock and the delay are captured
    // here rather than read through the model later.
    std::thread([model, retry, id, clock = retryClock, delay = cloudRetryDelay] {
        clock->wait(delay, retry->get_token());
        if (retry->stop_requested()) {
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, retry, id] {
                if (!model || retry->stop_requested()) {
                    return;
                }
                const auto pending = model->cloudRetries_.find(id);
                // The entry must still be this very retry. If a newer one has taken its place,
                // erasing by id alone would remove the wrong one.
                if (pending == model->cloudRetries_.end() || pending->second != retry) {
                    return;
                }
                model->cloudRetries_.erase(pending);
                if (const SourceRecord* current = folderNamed(model->allFolders_, id);
                    current && current->enabled) {
                    model->scan(*current);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

// The overdue timer is made once and kept, while the sweep timer is rebuilt at each call so that a
// changed interval takes effect.
void AppModel::scheduleSweep() {
    if (!overdueTimer_) {
        overdueTimer_ = new QTimer(this);
        overdueTimer_->setInterval(overdueInterval);
        connect(overdueTimer_, &QTimer::timeout, this, [this] {
            if (!store_) {
                return;
            }
            StoreRoutines& routines = *services_.routines;
            // A received bundle's copy is never written to.
            if (!bundleCopy_) {
                routines.refreshIncome(*this);
            }
            reload();
            routines.notifyPeriods(*this);
            routines.notifyOverdue(*this);
            routines.notifyStaleBackup(*this);
        });
        overdueTimer_->start();
    }
    if (sweepTimer_) {
        sweepTimer_->stop();
        sweepTimer_->deleteLater();
        sweepTimer_ = nullptr;
    }
    // Zero or less turns the sweep off; the old timer is already gone at this point.
    if (settings_.syncMinutes <= 0) {
        return;
    }
    sweepTimer_ = new QTimer(this);
    // A setting of 15 minutes gives 900 seconds.
    sweepTimer_->setInterval(std::chrono::seconds(settings_.syncMinutes * 60));
    connect(sweepTimer_, &QTimer::timeout, this, [this] { syncAll(); });
    sweepTimer_->start();
}

// A pause blocks the sweep while its end lies in the future; at the exact moment it ends, syncing
// runs again.
void AppModel::syncAll() {
    if (pausedUntil_ > services_.clock->now() || profile_.isAccountant()) {
        return;
    }
    scanAll();
    const Sources mailboxes = allMailboxes_;
    for (const SourceRecord& mailbox : mailboxes) {
        if (mailbox.enabled) {
            syncMailbox(mailbox);
        }
    }
}

} // namespace rz
