import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.StorageSheets
import Kit

// Warnings across the top of the main window: backups in trouble above, a
// store on an unencrypted disk below. Each shows on its own, follows the
// model, and can be hidden until the program opens or is unlocked again; the
// disk warning can also be switched off for good on this computer.
ColumnLayout {
    id: root

    objectName: "storageBanner"

    readonly property StorageBannerState banner: StorageBannerState {
        model: AppModel
    }

    spacing: 0
    visible: banner.backupShown || banner.diskShown

    BannerWarning {
        objectName: "backupWarning"
        Layout.fillWidth: true
        visible: root.banner.backupShown
        text: (Language.code, root.banner.backupText)
        onHideClicked: root.banner.hide("backup")

        PaperButton {
            objectName: "backUpNow"
            Layout.minimumWidth: implicitWidth
            visible: root.banner.offersBackUpNow
            enabled: !root.banner.backupRunning
            kind: "primary"
            buttonHeight: 28
            text: (Language.code, root.banner.backUpTitle)
            onClicked: root.banner.backUpNow()
        }
        UnderlineLink {
            objectName: "openBackup"
            Layout.minimumWidth: implicitWidth
            text: (Language.code, Texts.l("Open Backup"))
            onClicked: root.banner.openBackup()
        }
    }

    BannerWarning {
        objectName: "diskWarning"
        Layout.fillWidth: true
        visible: root.banner.diskShown
        text: (Language.code, Texts.l("This disk isn't encrypted. Your store is encrypted anyway; turning on disk encryption protects everything else too."))
        onHideClicked: root.banner.hide("filevault")

        UnderlineLink {
            objectName: "openDiskSettings"
            Layout.minimumWidth: implicitWidth
            visible: root.banner.offersDiskSettings
            text: (Language.code, Texts.l("Open disk settings"))
            onClicked: root.banner.openDiskSettings()
        }
        UnderlineLink {
            objectName: "dontShowAgain"
            Layout.minimumWidth: implicitWidth
            text: (Language.code, Texts.l("Don't show again"))
            linkColor: Theme.palette.textSecondary
            onClicked: root.banner.switchDiskWarningOff()
        }
    }
}
