import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.StorageSheets
import Kit

// The report of a full check of the store, with repairs for what it found.
// The rows keep the check's counts; a problem dealt with leaves the list,
// and one whose repair failed stays there with the reason under it.
FocusScope {
    id: sheet

    objectName: "verifyStoreSheet"

    // The sheet is done and closes.
    signal dismissed()

    readonly property VerifyStoreState report: VerifyStoreState {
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
        spacing: 14

        // In the skin's kicker style, as the other sheets' kickers are:
        // capitals on paper, as written on glass.
        Kicker {
            objectName: "verifyStoreTitle"
            Layout.fillWidth: true
            label: (Language.code, sheet.report.title)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "verifyStoreVerdict"
            Layout.fillWidth: true
            text: (Language.code, sheet.report.verdict)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            RowsColumn {
                spacing: 0
                visible: reportRows.count > 0

                Repeater {
                    id: reportRows
                    model: sheet.report.rows

                    VerifyReportRow {
                        required property var modelData

                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        label: modelData.label
                        value: modelData.value
                        danger: modelData.danger
                    }
                }
            }
        }
        ColumnLayout {
            objectName: "verifyToLookAt"
            Layout.fillWidth: true
            visible: sheet.report.problems.length > 0
            spacing: 0

            SectionLabel {
                Layout.topMargin: 6
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("To look at"))
            }
            // Many problems scroll within the list; the sheet keeps its size.
            Flickable {
                id: scroller

                readonly property bool scrolling: contentHeight > height

                objectName: "verifyProblems"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(220, problems.implicitHeight)
                contentWidth: width
                contentHeight: problems.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: scroller.scrolling ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                ColumnLayout {
                    id: problems

                    // The scroll bar's lane stays clear on whichever side it stands.
                    x: scroller.scrolling && scroller.LayoutMirroring.enabled ? 12 : 0
                    width: scroller.width - (scroller.scrolling ? 12 : 0)
                    spacing: 0

                    RowsColumn {
                        spacing: 0
                        visible: problemRows.count > 0

                        Repeater {
                            id: problemRows
                            model: sheet.report.problems

                            VerifyProblemRow {
                                required property var modelData

                                width: parent ? parent.width : 0
                                height: Math.ceil(implicitHeight)
                                problem: modelData
                                onRepairClicked: sheet.report.repair(modelData.id)
                                onMarkMissingClicked: sheet.report.markMissing(modelData.id)
                                onTrashClicked: sheet.report.moveToTrash(modelData.id)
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
                objectName: "verifyStoreDone"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Done"))
                onClicked: sheet.dismissed()
            }
        }
    }
}
