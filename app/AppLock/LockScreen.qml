import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez
import Rizozazez.Lock

// What a window shows instead of its content while the application is
// locked: the main window in full, the settings and document windows in the
// compact form. The full form asks for the password by itself when it is
// shown, until the first lock; the compact form never does.
Item {
    id: screen

    property bool compact: false
    // The app lock shown; the shared one unless a test hands in another.
    property QtObject lock: AppLock

    function askIfDue() {
        if (visible && !compact && lock && lock.askOnShow)
            lock.unlock()
    }

    implicitWidth: 520
    implicitHeight: 360
    Component.onCompleted: askIfDue()
    onVisibleChanged: askIfDue()

    WindowBackground {}

    // Return is the screen's default action while no prompt is up.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: screen.visible && unlockButton.visible
        onActivated: screen.lock.unlock()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 14

        Item {
            Layout.fillHeight: true
        }
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "lock"
            size: screen.compact ? 28 : 40
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            text: Texts.l("Rizozazez Zudur is locked")
            textFormat: Text.PlainText
            font: Theme.fonts.serifText(screen.compact ? 20 : 26)
            color: Theme.palette.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            text: Texts.l("Your documents stay encrypted. Mail and folders keep syncing.")
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        PaperButton {
            id: unlockButton
            objectName: "unlockButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: !(screen.lock?.authenticating ?? false)
            text: Texts.l("Unlock")
            kind: "primary"
            buttonHeight: 34
            onClicked: screen.lock.unlock()
        }
        PasswordPrompt {
            objectName: "passwordPrompt"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.maximumWidth: Math.min(parent.width, 420)
            visible: screen.lock?.authenticating ?? false
            lock: screen.lock
            confirmText: Texts.l("Unlock")
        }
        WarningNote {
            objectName: "problemNote"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: -8
            Layout.preferredWidth: Math.min(parent.width, 420)
            visible: text.length > 0
            text: screen.lock?.problem ?? ""
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
