import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Accountant
import Kit

// The settings row that says how this computer opens the store, why, and,
// where it may, changes it through the recovery-key sheet. Nothing shows
// while no store is open.
Item {
    id: row
    objectName: "profileRow"

    property bool changing: false
    // How the settings search finds the row and marks it.
    readonly property string label: (Language.code, Texts.l("Opens as"))
    readonly property bool isSettingRow: true

    onChangingChanged: changing ? sheetPopup.open() : sheetPopup.close()

    readonly property ProfileChoice choice: ProfileChoice {
        model: AppModel
    }

    visible: choice.shown
    implicitWidth: 560
    implicitHeight: choice.shown ? line.implicitHeight + 20 : 0

    Rectangle {
        visible: SettingsHighlight.label !== "" && SettingsHighlight.label === row.label
        x: -8
        width: row.width + 16
        height: row.height
        color: Theme.palette.current
        opacity: 0.35
    }

    RowLayout {
        id: line

        y: 10
        width: row.width
        spacing: 14

        Text {
            Layout.preferredWidth: 170
            Layout.alignment: Qt.AlignTop
            text: SettingsHighlight.terms, SettingsHighlight.marked(row.label, "" + Theme.palette.checkGround,
                                                                   "" + Theme.palette.text)
            textFormat: Text.StyledText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                Text {
                    objectName: "profileText"
                    text: (Language.code, row.choice.current)
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
                UnderlineLink {
                    objectName: "changeProfile"
                    visible: row.choice.changeable
                    text: (Language.code, Texts.l("Change…"))
                    onClicked: row.changing = true
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Text {
                objectName: "profileNote"
                Layout.fillWidth: true
                text: (Language.code, row.choice.note)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(11.5)
                color: Theme.palette.textSecondary
            }
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: row.choice.shown
        color: Theme.palette.rule
    }

    // Made afresh for each showing, so the sheet starts from the model.
    Popup {
        id: sheetPopup
        objectName: "changeProfilePopup"

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 0
        onClosed: row.changing = false

        contentItem: Loader {
            active: row.changing
            focus: true
            sourceComponent: ChangeProfileSheet {
                onDismissed: row.changing = false
            }
        }
    }
}
