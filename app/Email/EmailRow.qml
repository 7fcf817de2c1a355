import QtQuick
import QtQuick.Layouts
import Rizozazez

// One labelled row of the e-mail sheet: the label in a column of its own,
// the control beside it, the two on one first line.
Item {
    id: row

    property string label
    default property alias control: holder.data

    Layout.fillWidth: true
    implicitHeight: Math.max(caption.implicitHeight, holder.childrenRect.height)

    Text {
        id: caption
        width: 70
        anchors.left: parent.left
        anchors.verticalCenter: holder.children.length > 0 ? undefined : parent.verticalCenter
        y: Math.max(0, (Math.min(holder.childrenRect.height, 32) - implicitHeight) / 2)
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.fonts.sans(13)
        color: Theme.palette.textSecondary
    }
    Item {
        id: holder
        anchors.left: caption.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        height: childrenRect.height
    }
}
