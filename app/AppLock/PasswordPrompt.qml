import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez

// The password prompt of the app lock: what it is for, the authentication
// stack's own note (a request to touch the fingerprint reader, say), the
// password field and the buttons. The field is usable while the stack waits
// for a password; its text goes to the lock and is cleared at once.
ColumnLayout {
    id: prompt

    property QtObject lock
    property string confirmText: Texts.l("OK")

    // The person gave up the prompt (Cancel or Escape).
    signal cancelled()

    function submit() {
        // An empty password is no answer: the user may still be reaching
        // for the keyboard.
        if (!lock.asking || field.text.length === 0)
            return
        const typed = field.text
        field.clear()
        lock.answer(typed)
    }

    function cancel() {
        field.clear()
        lock.cancelPrompt()
        prompt.cancelled()
    }

    spacing: 8

    Text {
        Layout.fillWidth: true
        visible: text.length > 0
        text: prompt.lock?.promptReason ?? ""
        textFormat: Text.PlainText
        font: Theme.fonts.sans(13)
        color: Theme.palette.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "promptNote"
        Layout.fillWidth: true
        visible: text.length > 0
        // The system's own words, plain text.
        text: prompt.lock?.promptNote ?? ""
        textFormat: Text.PlainText
        font: Theme.fonts.sans(12)
        color: Theme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    PaperField {
        id: field
        objectName: "passwordField"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 240
        echoMode: TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText
        placeholderText: Texts.l("Password")
        enabled: prompt.lock?.asking ?? false
        focus: true
        // Nothing typed outlives the question it answered.
        onEnabledChanged: enabled ? forceActiveFocus() : clear()
        onAccepted: prompt.submit()
        Keys.onEscapePressed: prompt.cancel()
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8

        PaperButton {
            objectName: "cancelButton"
            text: Texts.l("Cancel")
            kind: "secondary"
            buttonHeight: 28
            onClicked: prompt.cancel()
        }
        PaperButton {
            objectName: "confirmButton"
            text: prompt.confirmText
            kind: "primary"
            buttonHeight: 28
            enabled: prompt.lock?.asking ?? false
            onClicked: prompt.submit()
        }
    }
}
