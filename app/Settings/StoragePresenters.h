#pragma once

#include "core/Instant.h"
#include "records/EventRecord.h"
#include "store/BackupCopy.h"
#include "store/StoreRestore.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rz {

// ---- Texts of the storage pane and the restore sheet ----

// A file size in decimal units, as file managers write it: "Zero KB",
// "512 bytes", "12 KB", "3.4 MB", "1.2 GB", with the interface's decimal mark
// and digits ("1,2 Go" in French).
QString shownFileSize(std::int64_t bytes);
// "1.2 GB · 1,234 documents" under the store's path.
QString storeSizeLine(std::int64_t bytes, std::int64_t documents);
// The "Last backup" row's line: the model's message of this run when there
// is one; else whether a folder is set and what its copy of this store says.
QString backupStatusLine(const QString& message, bool folderSet,
                         const std::optional<BackupCopy::Status>& status, Instant now);
// The last verification's summary and how long ago it was; empty for none.
QString verifiedLine(const std::optional<EventRecord>& verified, Instant now);
// What is left of a snapshot's file name without "vault-" and ".sqlite":
// its date stamp, or "vault" for a whole store's database.
QString snapshotStamp(const std::string& name);
// A snapshot as the picker offers it: the long date and the time its name
// carries, or the file name itself when it carries none; the newest one
// says so.
QString snapshotLabel(const std::string& name, bool newest);
// "1,234 files · 1.2 GB · snapshot 2026-10-31-0930".
QString restoreSummary(const StoreRestore::Found& found);

// ---- The storage pane ----

// What the storage pane shows, read from the model, and the one operation
// each of its controls calls: `StoragePaneModel { model: AppModel }`. Making
// it adds up the store's size and reads the backup folder's state afresh.
class StoragePaneModel : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString storePath READ storePath NOTIFY changed)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed)
    Q_PROPERTY(QString folderPath READ folderPath NOTIFY changed)
    Q_PROPERTY(bool folderSet READ folderSet NOTIFY changed)
    Q_PROPERTY(QString folderLink READ folderLink NOTIFY changed)
    Q_PROPERTY(QString cadence READ cadence NOTIFY changed)
    // Maps { value, label }, in the picker's order.
    Q_PROPERTY(QVariantList cadenceOptions READ cadenceOptions NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // The status line is the failure of this run's last backup.
    Q_PROPERTY(bool statusFailed READ statusFailed NOTIFY changed)
    Q_PROPERTY(QString backupButton READ backupButton NOTIFY changed)
    Q_PROPERTY(bool canBackUp READ canBackUp NOTIFY changed)
    Q_PROPERTY(QString verifiedLine READ verifiedLine NOTIFY changed)
    Q_PROPERTY(QString verifyButton READ verifyButton NOTIFY changed)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)

public:
    explicit StoragePaneModel(QObject* parent = nullptr);

    QString storePath() const;
    QString sizeLine() const;
    QString folderPath() const;
    bool folderSet() const;
    QString folderLink() const;
    QString cadence() const;
    QVariantList cadenceOptions() const;
    QString statusLine() const;
    bool statusFailed() const;
    QString backupButton() const;
    bool canBackUp() const;
    QString verifiedLine() const;
    QString verifyButton() const;
    bool canVerify() const;

    Q_INVOKABLE void showInFileManager();
    Q_INVOKABLE void move();
    // Opens the restore sheet in the main window.
    Q_INVOKABLE void openRestore();
    Q_INVOKABLE void chooseBackupFolder();
    Q_INVOKABLE void setCadence(const QString& cadence);
    Q_INVOKABLE void backUpNow();
    Q_INVOKABLE void verify();

protected:
    void modelUpdated() override;

private:
    void refresh();

    // The store folder whose size and backup state were last asked for.
    QString measuredFolder_;
    bool measured_ = false;
    QString verifiedLine_;
};

// ---- The restore sheet ----

// The restore sheet's state: `RestoreForm { model: AppModel }`. Starts with
// no backup, the default target and no words; `appear()` takes the open
// store's own copy in the backup folder when there is one.
class RestoreForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool chosen READ chosen NOTIFY formChanged)
    Q_PROPERTY(QString title READ title NOTIFY formChanged)
    Q_PROPERTY(QString chooseButton READ chooseButton NOTIFY formChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY formChanged)
    // Maps { value, label }, newest first; the picker shows with two or more.
    Q_PROPERTY(QVariantList snapshots READ snapshots NOTIFY formChanged)
    Q_PROPERTY(bool showsPicker READ showsPicker NOTIFY formChanged)
    Q_PROPERTY(QString snapshot READ snapshot WRITE setSnapshot NOTIFY formChanged)
    // A snapshot older than the newest is chosen.
    Q_PROPERTY(bool olderChosen READ olderChosen NOTIFY formChanged)
    Q_PROPERTY(QString target READ target NOTIFY formChanged)
    Q_PROPERTY(QString targetShown READ targetShown NOTIFY formChanged)
    Q_PROPERTY(QString words READ words WRITE setWords NOTIFY formChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY formChanged)
    Q_PROPERTY(bool working READ working NOTIFY formChanged)
    Q_PROPERTY(bool canRestore READ canRestore NOTIFY formChanged)
    Q_PROPERTY(QString restoreButton READ restoreButton NOTIFY formChanged)

public:
    explicit RestoreForm(QObject* parent = nullptr);

    bool chosen() const { return found_.has_value(); }
    QString title() const;
    QString chooseButton() const;
    QString summary() const;
    QVariantList snapshots() const;
    bool showsPicker() const { return found_ && found_->snapshots.size() >= 2; }
    QString snapshot() const { return QString::fromStdString(snapshot_); }
    void setSnapshot(const QString& snapshot);
    bool olderChosen() const;
    QString target() const;
    QString targetShown() const;
    QString words() const { return words_; }
    void setWords(const QString& words);
    QString problem() const { return problem_; }
    bool working() const { return working_; }
    bool canRestore() const { return found_.has_value() && !working_; }
    QString restoreButton() const;

    // When the sheet shows: with no backup chosen yet, the open store's own
    // copy in the backup folder, when there is one.
    Q_INVOKABLE void appear();
    // Asks for the backup's folder; a folder that holds none says so.
    Q_INVOKABLE void choose();
    // Looks for a backup in `folder` (itself or one folder down) and takes
    // it, or says that it holds none.
    Q_INVOKABLE void chooseFolder(const QString& folder);
    // Asks for the place to restore into.
    Q_INVOKABLE void chooseTarget();
    // Restores into a folder made inside `folder`.
    Q_INVOKABLE void chooseTargetIn(const QString& folder);
    // Shows "Restoring…" until `run()` ends.
    Q_INVOKABLE void begin();
    // Restores the chosen backup; true when the sheet may close.
    Q_INVOKABLE bool run();

    void use(const std::optional<StoreRestore::Found>& found);

Q_SIGNALS:
    void formChanged();

protected:
    void modelUpdated() override;

private:
    std::optional<StoreRestore::Found> found_;
    std::string snapshot_;
    std::optional<std::filesystem::path> target_;
    QString words_;
    QString problem_;
    bool working_ = false;
};

} // namespace rz
