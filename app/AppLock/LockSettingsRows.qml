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

    // What the security pane asks the user to prove (turning the lock on,
    // a new recovery key, rotating the store key) is asked on a card over
    // the settings window, like its other sheets. The card opens with the
    // question; a failure shows on it as soon as the lock tells it and
    // goes when the card closes, so no old failure greets a later visit.
    property bool prompting: false

    function closePrompt() {
        rows.prompting = false
        if (rows.lock && rows.lock.problem !== "" && !rows.lock.locked)
            rows.lock.clearProblem()
    }

    Connections {
        target: rows.lock
        function onAuthenticatingChanged() {
            if (rows.lock.authenticating && !rows.lock.locked)
                rows.prompting = true
            else if (!rows.lock.authenticating && rows.lock.problem === "")
                rows.prompting = false
        }
    }
    Component.onDestruction: if (rows.prompting) closePrompt()

    // Outside the rows' layout: the layer covers the window, not a row.
    Item {
        Layout.preferredHeight: 0
        Layout.preferredWidth: 0

        SheetLayer {
            objectName: "passwordSheet"
            owner: rows
            open: rows.prompting && !(rows.lock?.locked ?? true)
            Keys.onEscapePressed: rows.closePrompt()

            FocusScope {
                id: card

                objectName: "passwordCard"
                anchors.centerIn: parent
                width: Math.min(420, parent.roomWidth)
                height: cardColumn.implicitHeight + 48
                focus: true

                PopupCard {
                    anchors.fill: parent
                }
                ColumnLayout {
                    id: cardColumn

                    x: 24
                    y: 24
                    width: card.width - 48
                    spacing: 12

                    PasswordPrompt {
                        objectName: "passwordPrompt"
                        Layout.fillWidth: true
                        focus: true
                        lock: rows.lock
                        onCancelled: rows.closePrompt()
                    }
                    Text {
                        objectName: "promptChecking"
                        Layout.fillWidth: true
                        // While the system checks what was typed, which can take
                        // a few seconds after a wrong password.
                        visible: (rows.lock?.authenticating ?? false) && !(rows.lock?.asking ?? false)
                                 && (rows.lock?.promptNote ?? "") === ""
                        text: (Language.code, Texts.l("Checking…"))
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.textSecondary
                    }
                    WarningNote {
                        objectName: "problemNote"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: rows.lock?.problem ?? ""
                    }
                }
            }
        }
    }
}
