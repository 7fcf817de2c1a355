import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez
import Rizozazez.Lock

// The security rows of the settings for the app lock: the switch that turns
// it on (after the user proves who they are) or off, the idle time that
// locks with "Lock now", the password prompt while turning the lock on, and
// the last failure's note.
ColumnLayout {
    id: rows

    // The app lock shown; the shared one unless a test hands in another.
    property QtObject lock: AppLock

    spacing: 14

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 24
        rowSpacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: Texts.l("Require password or fingerprint")
                textFormat: Text.PlainText
                font: Theme.fonts.sans(13, Font.Medium)
                color: Theme.palette.text
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: Texts.l("Asks for your password, or your fingerprint, when Rizozazez Zudur opens and after it locks. Mail and folders keep syncing while it's locked.")
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
                wrapMode: Text.Wrap
            }
        }
        LockSwitch {
            objectName: "requireSwitch"
            Layout.alignment: Qt.AlignRight | Qt.AlignTop
            // Follows the lock: the change shows only once it succeeded.
            checked: rows.lock?.requireAuth ?? false
            enabled: !(rows.lock?.authenticating ?? true)
            Accessible.name: Texts.l("Require password or fingerprint")
            onFlipped: wanted => rows.lock.setRequireAuth(wanted)
        }

        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            enabled: rows.lock?.requireAuth ?? false
            opacity: enabled ? 1 : 0.5
            text: Texts.l("Lock")
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13, Font.Medium)
            color: Theme.palette.text
        }
        RowLayout {
            objectName: "lockRow"
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            spacing: 14
            enabled: rows.lock?.requireAuth ?? false

            PaperPicker {
                objectName: "lockAfterPicker"
                title: Texts.l("Lock")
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
                text: Texts.l("Lock now")
                active: true
                onClicked: rows.lock.lock()
            }
        }
    }

    PasswordPrompt {
        objectName: "passwordPrompt"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 420
        visible: (rows.lock?.authenticating ?? false) && !rows.lock.locked
        lock: rows.lock
    }
    WarningNote {
        objectName: "problemNote"
        Layout.fillWidth: true
        visible: !(rows.lock?.locked ?? true) && text.length > 0
        text: rows.lock?.problem ?? ""
    }
}
