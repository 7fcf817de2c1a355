import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One problem the store check found: what it is, where it lies (or why its
// last repair failed), and what can be done about it.
Item {
    id: row

    objectName: "verifyProblemRow"

    // {id, text, detail, isNote, repair, markMissing, trash}
    property var problem: ({})

    signal repairClicked()
    signal markMissingClicked()
    signal trashClicked()

    implicitHeight: line.implicitHeight + 14

    RowLayout {
        id: line

        y: 7
        width: row.width
        spacing: 10

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2

            Text {
                objectName: "verifyProblemText"
                Layout.fillWidth: true
                text: row.problem.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text
            }
            Text {
                objectName: "verifyProblemDetail"
                Layout.fillWidth: true
                text: row.problem.detail
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font: Theme.fonts.mono(10)
                color: row.problem.isNote ? Theme.palette.check : Theme.palette.textSecondary
            }
        }
        // Long titles (French) stack rather than squeeze the problem's text.
        Flow {
            id: actions

            readonly property real natural: {
                let width = 0
                let shown = 0
                for (const link of [repair, markMissing, trash]) {
                    if (link.visible) {
                        width += link.implicitWidth
                        shown += 1
                    }
                }
                return width + Math.max(0, shown - 1) * spacing
            }

            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: natural > 0 ? 8 : 0
            Layout.preferredWidth: Math.min(natural, line.width * 0.45)
            spacing: 12

            UnderlineLink {
                id: repair
                objectName: "verifyRepair"
                visible: row.problem.repair === true
                text: (Language.code, Texts.l("Repair from backup copy"))
                onClicked: row.repairClicked()
            }
            UnderlineLink {
                id: markMissing
                objectName: "verifyMarkMissing"
                visible: row.problem.markMissing === true
                text: (Language.code, Texts.l("Mark original missing"))
                linkColor: Theme.palette.textSecondary
                onClicked: row.markMissingClicked()
            }
            UnderlineLink {
                id: trash
                objectName: "verifyTrash"
                visible: row.problem.trash === true
                text: (Language.code, Texts.l("Move to Trash"))
                linkColor: Theme.palette.textSecondary
                onClicked: row.trashClicked()
            }
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
