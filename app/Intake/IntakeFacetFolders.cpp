#include "Intake/IntakeFacet.h"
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

FolderSource folderSourceOver(Store& store, std::shared_ptr<EmailRenderer> renderer) {
    return FolderSource(store, Pipeline(store), std::move(renderer), cloudOfThisUser());
}

const SourceRecord* folderNamed(const IntakeFacet::Sources& folders, const std::string& id) {
    for (const SourceRecord& folder : folders) {
        if (folder.id == id) {
            return &folder;
        }
    }
    return nullptr;
}

} // namespace

void IntakeFacet::chooseFolderToWatch() {
    if (!model().store() || model().profile().isAccountant() || !model().writable() ||
        !model().chooseFolder) {
        return;
    }
    QPointer<IntakeFacet> self(this);
    model().chooseFolder(
        folderText(L("Watch Folder", {}, "Button of the panel that picks a folder to watch.")),
        folderText(L("Rizozazez Zudur will look at the documents in this folder now and "
                     "whenever new ones arrive. It never moves, renames or deletes them.")),
        [self](const fs::path& folder) {
            if (self) {
                self->watchFolder(folder);
            }
        });
}

void IntakeFacet::watchFolder(const fs::path& folder) {
    if (!model().store()) {
        return;
    }
    SourceRecord source;
    try {
        source = folderSourceOver(*model().store(), nullptr)
                     .add(folder, true, model().services().clock->now());
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    model().reload();
    startWatching();
    scan(source);
}

void IntakeFacet::stopFolderWatchers() {
    for (auto& [id, watcher] : folderWatchers_) {
        watcher->stop();
    }
    folderWatchers_.clear();
}

void IntakeFacet::startWatching() {
    stopFolderWatchers();
    if (!model().store()) {
        return;
    }
    const FolderSource folders = folderSourceOver(*model().store(), nullptr);
    QPointer<IntakeFacet> facet(this);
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
        auto changed = [facet, id] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [facet, id] {
                    if (!facet) {
                        return;
                    }
                    if (const SourceRecord* current = folderNamed(facet->allFolders_, id)) {
                        facet->scan(*current);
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

void IntakeFacet::stopWatching(const SourceRecord& source) {
    if (!model().store()) {
        return;
    }
    const Instant now = model().services().clock->now();
    try {
        model().store()->writer().write([&](Connection& connection) {
            const std::string messagesOfSource = "SELECT id FROM message WHERE source_id = ?";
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
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    if (auto watcher = folderWatchers_.find(source.id); watcher != folderWatchers_.end()) {
        watcher->second->stop();
        folderWatchers_.erase(watcher);
    }
    model().reload();
}

void IntakeFacet::scan(const SourceRecord& source) {
    if (!model().store()) {
        return;
    }
    const Instant started = model().services().clock->now();
    const QString entry = QString::fromStdString(source.displayName);
    model().beginBusy(entry);
    QPointer<IntakeFacet> facet(this);
    const JobTicket ticket = model().storeTicket();
    std::shared_ptr<void> writing = model().beginWriting(ticket);
    QThreadPool::globalInstance()->start([facet, ticket, writing = std::move(writing), source,
                                          entry, started,
                                          renderer = model().services().emailRenderer]() mutable {
        std::variant<ScanSummary, QString> outcome;
        try {
            outcome = folderSourceOver(*ticket.store, std::move(renderer)).scan(source, started);
        } catch (const std::exception& error) {
            outcome = errorText(error);
        }
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, ticket, source, entry, started, outcome = std::move(outcome)] {
                if (!facet) {
                    return;
                }
                if (!facet->model().stillOpen(ticket, "folder scan")) {
                    facet->model().endBusy(entry);
                    return;
                }
                if (const auto* summary = std::get_if<ScanSummary>(&outcome)) {
                    facet->model().reload();
                    if (summary->downloading > 0) {
                        facet->scanAgainSoon(source);
                    }
                    if (summary->added > 0) {
                        facet->model().setWordedToast(
                            Worded::of([name = source.displayName, added = summary->added] {
                                return L("%@: %lld new documents to review", {name, added});
                            }));
                        facet->model().services().routines->notifyNewForReview(facet->model(),
                                                                               started);
                    }
                    if (summary->waitingForSpace > 0) {
                        facet->model().services().routines->notifyDiskNearlyFull(
                            facet->model(), summary->waitingForSpace);
                    }
                } else {
                    facet->model().setErrorMessage(std::get<QString>(outcome));
                }
                facet->model().endBusy(entry);
            },
            Qt::QueuedConnection);
    });
}

void IntakeFacet::scanAll() {
    if (model().profile().isAccountant()) {
        return;
    }
    const Sources folders = allFolders_;
    for (const SourceRecord& source : folders) {
        if (source.enabled) {
            scan(source);
        }
    }
}

void IntakeFacet::scanAgainSoon(const SourceRecord& source) {
    const std::string id = source.id;
    if (auto pending = cloudRetries_.find(id); pending != cloudRetries_.end()) {
        pending->second->request_stop();
        cloudRetries_.erase(pending);
    }
    auto retry = std::make_shared<std::stop_source>();
    cloudRetries_[id] = retry;
    // A timer of the event loop stops counting while the computer sleeps;
    // the wait runs on a thread of its own on a clock that does not.
    QPointer<IntakeFacet> facet(this);
    std::thread([facet, retry, id, clock = retryClock, delay = cloudRetryDelay] {
        clock->wait(delay, retry->get_token());
        if (retry->stop_requested()) {
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, retry, id] {
                if (!facet || retry->stop_requested()) {
                    return;
                }
                const auto pending = facet->cloudRetries_.find(id);
                if (pending == facet->cloudRetries_.end() || pending->second != retry) {
                    return;
                }
                facet->cloudRetries_.erase(pending);
                if (const SourceRecord* current = folderNamed(facet->allFolders_, id);
                    current && current->enabled) {
                    facet->scan(*current);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

void IntakeFacet::scheduleSweep() {
    if (!overdueTimer_) {
        overdueTimer_ = new QTimer(this);
        overdueTimer_->setInterval(overdueInterval);
        connect(overdueTimer_, &QTimer::timeout, this, [this] {
            if (!model().store()) {
                return;
            }
            StoreRoutines& routines = *model().services().routines;
            // A received bundle's copy is never written to.
            if (!model().bundleCopy()) {
                routines.refreshIncome(model());
            }
            model().reload();
            routines.notifyPeriods(model());
            routines.notifyOverdue(model());
            routines.notifyStaleBackup(model());
        });
        overdueTimer_->start();
    }
    if (sweepTimer_) {
        sweepTimer_->stop();
        sweepTimer_->deleteLater();
        sweepTimer_ = nullptr;
    }
    if (model().settings().syncMinutes <= 0) {
        return;
    }
    sweepTimer_ = new QTimer(this);
    sweepTimer_->setInterval(std::chrono::seconds(model().settings().syncMinutes * 60));
    connect(sweepTimer_, &QTimer::timeout, this, [this] { syncAll(); });
    sweepTimer_->start();
}

void IntakeFacet::syncAll() {
    if (pausedUntil_ > model().services().clock->now() || model().profile().isAccountant()) {
        return;
    }
    scanAll();
    const Sources mailboxes = model().allMailboxes();
    for (const SourceRecord& mailbox : mailboxes) {
        if (mailbox.enabled) {
            syncMailbox(mailbox);
        }
    }
}

} // namespace rz
