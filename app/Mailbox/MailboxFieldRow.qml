import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez

// One labelled row of the add-mailbox form: the label in a column of its
// own, the control beside it, a rule under the row.
Item {
    id: row

    property string label
    default property alias control: holder.data

    Layout.fillWidth: true
    implicitHeight: Math.max(caption.implicitHeight, holder.childrenRect.height) + 18

    Text {
        id: caption
        width: 120
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        // A long label in another language takes a second line rather than
        // losing its end.
        wrapMode: Text.Wrap
        font: Theme.fonts.sans(13)
        color: Theme.palette.textSecondary
    }
    Item {
        id: holder
        anchors.left: caption.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        height: childrenRect.height
        anchors.verticalCenter: parent.verticalCenter
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
