import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SignSheets
import Kit

// The sheet that shows the verification of a signed copy: a verdict, then
// one block of rows per certificate signature in the file. It changes
// nothing; "Done" closes it.
FocusScope {
    id: sheet

    objectName: "verifySheet"

    signal dismissed()

    readonly property VerifyReport report: VerifyReport {
        model: AppModel
    }

    implicitWidth: 620
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.dismissed()
    Keys.onEnterPressed: sheet.dismissed()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 16

        Kicker {
            objectName: "verifyKicker"
            Layout.fillWidth: true
            label: (Language.code, sheet.report.kicker)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "verifyHeadline"
            Layout.fillWidth: true
            text: (Language.code, sheet.report.headline)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "verifyVisibleOnly"
            visible: sheet.report.empty
            Layout.fillWidth: true
            text: (Language.code, Texts.l("This copy carries a visible signature only: nothing in it can prove it hasn't changed."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        // Many signatures scroll rather than push "Done" off the window.
        Flickable {
            id: blocks

            visible: !sheet.report.empty
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(content.implicitHeight,
                                             Math.max(240, (sheet.parent ? sheet.parent.height : 800) - 320))
            contentWidth: width
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: blocks.contentHeight > blocks.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: content

                // The scroll bar's lane stays clear on whichever side it
                // stands, whether it shows or not: a lane kept only while it
                // scrolls would hang on the rows' height, which hangs on
                // their width, and the rows were left under the bar.
                x: blocks.LayoutMirroring.enabled ? 12 : 0
                width: blocks.width - 12
                spacing: 0

                RowsColumn {
                    spacing: 0
                    visible: verifyBlocks.count > 0

                    Repeater {
                        id: verifyBlocks
                        model: sheet.report.blocks

                        ColumnLayout {
                            id: block

                            required property var modelData
                            required property int index

                            objectName: "verifyBlock"
                            width: parent ? parent.width : 0
                            spacing: 0

                            RowsColumn {
                                spacing: 0
                                visible: verifyRows.count > 0

                                Repeater {
                                    id: verifyRows
                                    model: block.modelData

                                    Item {
                                        id: row

                                        required property var modelData

                                        objectName: "verifyRow"
                                        width: parent ? parent.width : 0
                                        height: Math.ceil(implicitHeight)
                                        implicitHeight: line.implicitHeight + 12

                                        RowLayout {
                                            id: line

                                            y: 6
                                            width: row.width
                                            spacing: 14

                                            Text {
                                                Layout.preferredWidth: 100
                                                Layout.alignment: Qt.AlignTop
                                                text: row.modelData.label
                                                textFormat: Text.PlainText
                                                horizontalAlignment: Text.AlignLeft
                                                wrapMode: Text.Wrap
                                                font: Theme.fonts.sans(12.5)
                                                color: Theme.palette.textSecondary
                                            }
                                            TextEdit {
                                                objectName: "verifyValue"
                                                Layout.fillWidth: true
                                                Layout.alignment: Qt.AlignTop
                                                // The label's first line and the value's share a baseline.
                                                Layout.topMargin: row.modelData.mono ? 2 : 0
                                                text: row.modelData.value
                                                textFormat: TextEdit.PlainText
                                                horizontalAlignment: Text.AlignLeft
                                                readOnly: true
                                                selectByMouse: true
                                                wrapMode: TextEdit.Wrap
                                                font: row.modelData.mono ? Theme.fonts.mono(10) : Theme.fonts.sans(12.5)
                                                color: row.modelData.tone === "good" ? Theme.palette.good
                                                     : row.modelData.tone === "danger" ? Theme.palette.danger
                                                     : Theme.palette.text
                                                selectionColor: Theme.palette.selection
                                                selectedTextColor: Theme.palette.text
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
                            }
                            // Between blocks only.
                            Item {
                                visible: block.index < sheet.report.blocks.length - 1
                                Layout.fillWidth: true
                                implicitHeight: 13

                                Rule {
                                    objectName: "verifyDivider"
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "verifyDone"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Done"))
                onClicked: sheet.dismissed()
            }
        }
    }
}
