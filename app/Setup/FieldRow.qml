import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One labelled input of a setup step: the label in a column 150 wide, the
// input at most 380 wide, a hairline under the row.
Item {
    id: row

    property string label
    // The input; it is laid out at most 380 wide at the row's leading edge.
    default property alias input: holder.data

    Layout.fillWidth: true
    implicitHeight: line.implicitHeight + 20

    RowLayout {
        id: line

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Text {
            objectName: "fieldLabel"
            Layout.preferredWidth: 150
            Layout.maximumWidth: 150
            text: row.label
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        Item {
            id: holder

            Layout.fillWidth: true
            Layout.maximumWidth: 380
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            implicitWidth: 380

            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => Math.min(holder.width, 380))
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
