import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit
import Settings

// The view of a store whose key this computer lacks: the 24 recovery words
// and how this computer opens the store. A failed attempt leaves everything
// as typed, with the reason under the choice.
Item {
    id: view

    property string folder
    property alias words: wordsEditor.text
    property bool asAccountant: false
    property alias accountantName: nameField.text

    readonly property UnlockForm form: UnlockForm {
        model: AppModel
        folder: view.folder
    }
    readonly property bool canUnlock: !form.unlocking
                                      && form.canUnlock(words, asAccountant, accountantName)

    function unlock() {
        if (view.canUnlock)
            view.form.unlock(view.words, view.asAccountant, view.accountantName)
    }

    objectName: "unlockView"

    WindowBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TitleBarGround {
            objectName: "unlockHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 18
                anchors.rightMargin: 18
                spacing: 20

                Text {
                    text: "Rizozazez Zudur"
                    textFormat: Text.PlainText
                    font: Theme.fonts.serifText(22)
                    color: Theme.palette.text
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
        Rule {
            Layout.fillWidth: true
        }
        Flickable {
            id: scroller

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 96
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: column

                width: Math.min(640, scroller.width - 64)
                x: (scroller.width - width) / 2
                y: 48
                spacing: 0

                StepHeader {
                    kicker: (Language.code, view.form.kickerLead)
                    kickerDetail: view.form.shownFolder
                    title: (Language.code, Texts.l("This store is locked on this computer."))
                    text: (Language.code, Texts.l("Its key isn't in this computer's keyring — a new computer, or a store restored from a backup. Type its 24-word recovery key; this computer remembers it from then on."))
                }
                OutlinedBox {
                    strong: true
                    Layout.fillWidth: true
                    Layout.preferredHeight: 110

                    ScrollView {
                        anchors.fill: parent
                        anchors.margins: 10

                        TextArea {
                            id: wordsEditor

                            objectName: "recoveryWords"
                            focus: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font: Theme.fonts.mono(14)
                            color: Theme.palette.text
                            selectionColor: Theme.palette.selection
                            background: null
                            padding: 0
                            // The words read left to right in every language.
                            horizontalAlignment: TextEdit.AlignLeft
                            LayoutMirroring.enabled: false
                            // The words are a secret: nothing suggests or keeps them.
                            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 18
                    spacing: 8

                    Text {
                        Layout.fillWidth: true
                        text: (Language.code, Texts.l("Open as"))
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.sans(12.5)
                        color: Theme.palette.textSecondary
                    }
                    Row {
                        spacing: 18

                        ProfileOption {
                            objectName: "asOwner"
                            title: (Language.code, Texts.l("The owner"))
                            chosen: !view.asAccountant
                            onClicked: view.asAccountant = false
                        }
                        ProfileOption {
                            objectName: "asAccountant"
                            title: (Language.code, Texts.l("The accountant"))
                            chosen: view.asAccountant
                            onClicked: view.asAccountant = true
                        }
                    }
                    PaperField {
                        id: nameField

                        objectName: "accountantNameField"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 360
                        visible: view.asAccountant
                        tracksFocus: true
                        compact: false
                        font: Theme.fonts.sans(13)
                        placeholderText: (Language.code, Texts.l("Your name, shown on your notes and approvals"))
                    }
                    Text {
                        objectName: "accountantNote"
                        Layout.fillWidth: true
                        visible: view.asAccountant
                        text: (Language.code, Texts.l("You can review, correct, approve, leave notes and hand over. Mailboxes, sources and the business's settings stay the owner's."))
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.textSecondary
                    }
                }
                WarningNote {
                    objectName: "unlockProblem"
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    visible: view.form.error !== ""
                    text: view.form.error
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    spacing: 18

                    UnderlineLink {
                        objectName: "setUpInstead"
                        active: false
                        text: (Language.code, Texts.l("Set up a new business instead"))
                        onClicked: view.form.setUpNewBusiness()
                    }
                    UnderlineLink {
                        objectName: "openSample"
                        active: false
                        text: (Language.code, Texts.l("Open sample data"))
                        onClicked: view.form.openSample()
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "unlockingNote"
                        visible: view.form.unlocking
                        text: (Language.code, Texts.l("Unlocking…"))
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.textSecondary
                    }
                    PaperButton {
                        id: unlockButton

                        objectName: "unlockButton"
                        kind: "primary"
                        buttonHeight: 34
                        enabled: view.canUnlock
                        text: (Language.code, Texts.l("Unlock"))
                        onClicked: view.unlock()
                    }
                }
            }
        }
    }

    // The view's default button: Return presses "Unlock" wherever the focus
    // is, except inside the words, where it starts a new line.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: unlockButton.enabled && !wordsEditor.activeFocus
        onActivated: view.unlock()
    }
}
