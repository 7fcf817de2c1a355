import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez
import Rizozazez.Lock
import Settings

// The security rows of the settings for the app lock: the switch that turns
// it on (after the user proves who they are) or off, the idle time that
// locks with "Lock now", the password prompt while turning the lock on, and
// the last failure's note. Both are settings rows like the pane's others, so
// the settings search brings them into view by their labels.
ColumnLayout {
    id: rows

    // The app lock shown; the shared one unless a test hands in another.
    property QtObject lock: AppLock

    spacing: 0

    SettingRow {
        Layout.fillWidth: true
        label: (Language.code, Texts.l("Require password or fingerprint"))
        note: (Language.code, Texts.l("Asks for your password, or your fingerprint, when Rizozazez Zudur opens and after it locks. Mail and folders keep syncing while it's locked."))

        LockSwitch {
            objectName: "requireSwitch"
            // Follows the lock: the change shows only once it succeeded.
            checked: rows.lock?.requireAuth ?? false
            enabled: !(rows.lock?.authenticating ?? true)
            Accessible.name: (Language.code, Texts.l("Require password or fingerprint"))
            onFlipped: wanted => rows.lock.setRequireAuth(wanted)
        }
    }
    SettingRow {
        Layout.fillWidth: true
        label: (Language.code, Texts.l("Lock"))

        RowLayout {
            objectName: "lockRow"
            spacing: 14
            enabled: rows.lock?.requireAuth ?? false

            PaperPicker {
                objectName: "lockAfterPicker"
                title: (Language.code, Texts.l("Lock"))
                options: {
                    Language.code // looked up again in a new interface language
                    return rows.lock ? rows.lock.lockAfterOptions() : []
                }
                selection: rows.lock?.lockAfter
                onActivated: value => {
                    rows.lock.lockAfter = value
                    selection = Qt.binding(() => rows.lock?.lockAfter)
                }
            }
            UnderlineLink {
                objectName: "lockNowLink"
                text: (Language.code, Texts.l("Lock now"))
                active: true
                onClicked: rows.lock.lock()
            }
        }
    }

    PasswordPrompt {
        objectName: "passwordPrompt"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 420
        Layout.topMargin: 14
        visible: (rows.lock?.authenticating ?? false) && !rows.lock.locked
        lock: rows.lock
    }
    WarningNote {
        objectName: "problemNote"
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: !(rows.lock?.locked ?? true) && text.length > 0
        text: rows.lock?.problem ?? ""
    }
}
