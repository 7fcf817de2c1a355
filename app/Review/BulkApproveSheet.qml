import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Review
import Kit

// Approves the documents selected together in one step: how many, which of
// them carry a warning (with its sentence), and whether to leave those in the
// queue. The model approves and reports; the sheet closes at once.
FocusScope {
    id: sheet

    objectName: "bulkApproveSheet"

    signal dismissed()

    readonly property BulkApprove bulk: BulkApprove {
        model: AppModel
    }

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 56

    function approve() {
        if (bulk.approveCount === 0)
            return
        bulk.approve()
        sheet.dismissed()
    }

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.approve()
    Keys.onEnterPressed: sheet.approve()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 14

        Kicker {
            label: (Language.code, sheet.bulk.kicker)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "bulkTitle"
            Layout.fillWidth: true
            text: sheet.bulk.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "bulkSentence"
            Layout.fillWidth: true
            text: sheet.bulk.sentence
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        ListView {
            id: warnedList
            objectName: "bulkWarned"
            visible: count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 180)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.bulk.warned
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Item {
                id: warnedRow
                required property var modelData
                width: warnedList.width
                implicitHeight: rowLine.implicitHeight + 12

                RowLayout {
                    id: rowLine
                    x: 0
                    y: 6
                    width: parent.width
                    spacing: 10

                    Text {
                        Layout.preferredWidth: 150
                        Layout.alignment: Qt.AlignTop
                        text: warnedRow.modelData.vendor
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.text
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        text: warnedRow.modelData.warning
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.check
                    }
                }
                Rule {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    color: Theme.palette.rule
                }
            }
        }
        Hoverable {
            objectName: "bulkLeaveOut"
            visible: warnedList.count > 0
            Layout.fillWidth: true
            inset: 4
            cornerRadius: 3
            implicitHeight: leaveOut.implicitHeight

            T.CheckBox {
                id: leaveOut
                objectName: "bulkLeaveOutBox"
                width: parent.width
                spacing: 8
                checked: sheet.bulk.leaveOutWarnings
                onToggled: sheet.bulk.leaveOutWarnings = checked
                text: sheet.bulk.leaveOutLabel
                implicitHeight: Math.max(leaveOutLabel.implicitHeight, box.height)
                indicator: Rectangle {
                    id: box
                    x: leaveOut.mirrored ? leaveOut.width - width : 0
                    y: (leaveOut.height - height) / 2
                    width: 14
                    height: 14
                    radius: 3
                    color: leaveOut.checked ? Theme.palette.controlTint : "transparent"
                    border.width: 1
                    border.color: leaveOut.checked ? Theme.palette.controlTint : Theme.palette.textSecondary
                    Icon {
                        anchors.centerIn: parent
                        visible: leaveOut.checked
                        name: "checkmark"
                        size: 10
                        color: Theme.palette.onCurrent
                    }
                }
                contentItem: Text {
                    id: leaveOutLabel
                    leftPadding: leaveOut.mirrored ? 0 : box.width + leaveOut.spacing
                    rightPadding: leaveOut.mirrored ? box.width + leaveOut.spacing : 0
                    text: leaveOut.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "bulkCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "bulkApprove"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.bulk.approveCount > 0
                text: sheet.bulk.approveLabel
                onClicked: sheet.approve()
            }
        }
    }
}
