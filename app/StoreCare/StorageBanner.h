#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/LocalDate.h"
#include "income/Notices.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>

namespace rz {

// Where this computer keeps that the disk-encryption warning was switched
// off for good (false, or absent, while it may show).
inline constexpr std::string_view diskWarningOffKey = "Rizozazez.fileVaultBannerOff";

namespace storage_banner {

// The kinds of warning, as the hide button names them.
inline constexpr std::string_view backupKind = "backup";
inline constexpr std::string_view diskKind = "filevault";

// The sentence for a backup problem: `sinceDay` is the local day the folder
// became unreachable, `message` the last backup's status line.
QString sentence(const Notices::BackupProblem& problem, std::optional<LocalDate> sinceDay,
                 const QString& message);

// Which warnings show, the backup one above the disk one.
struct Shown {
    bool backup = false;
    bool disk = false;
    bool operator==(const Shown&) const = default;
};
Shown shown(bool backupProblem, bool diskUnencrypted, bool diskWarningOff,
            const QStringList& hidden);

} // namespace storage_banner

// The warnings across the top of the main window, for QML as
// `StorageBannerState { model }`: backups in trouble, and a store on a disk
// known not to be encrypted. What the user hides lasts as long as this
// presenter (the main content makes one each time it is built, so at every
// opening and unlocking); the disk warning can also be switched off for good.
class StorageBannerState : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool backupShown READ backupShown NOTIFY changed)
    Q_PROPERTY(QString backupText READ backupText NOTIFY changed)
    // Only a stale backup offers to back up now.
    Q_PROPERTY(bool offersBackUpNow READ offersBackUpNow NOTIFY changed)
    Q_PROPERTY(bool backupRunning READ backupRunning NOTIFY changed)
    Q_PROPERTY(QString backUpTitle READ backUpTitle NOTIFY changed)
    Q_PROPERTY(bool diskShown READ diskShown NOTIFY changed)
    Q_PROPERTY(bool offersDiskSettings READ offersDiskSettings CONSTANT)
    Q_PROPERTY(QStringList hidden READ hidden NOTIFY changed)

public:
    explicit StorageBannerState(QObject* parent = nullptr);

    bool backupShown() const;
    QString backupText() const;
    bool offersBackUpNow() const;
    bool backupRunning() const;
    QString backUpTitle() const;
    bool diskShown() const;
    bool offersDiskSettings() const;
    QStringList hidden() const { return hidden_; }
    bool diskWarningOff() const;

    // Hides a warning ("backup" or "filevault") while this presenter lives.
    Q_INVOKABLE void hide(const QString& kind);
    Q_INVOKABLE void backUpNow();
    // Brings up the settings window at its Storage pane.
    Q_INVOKABLE void openBackup();
    // Starts the desktop's disk utility, where disk encryption is set up.
    Q_INVOKABLE void openDiskSettings();
    // "Don't show again": the disk warning never shows again on this computer.
    Q_INVOKABLE void switchDiskWarningOff();

    // What opens the Storage pane; by default the shared settings route.
    std::function<void()> openStorageSettings;
    // The disk utility's program, empty when the desktop has none; found on
    // the search path by default.
    std::function<QString()> diskUtility;

private:
    QStringList hidden_;
};

} // namespace rz
