import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The head of an income list: in paper its title with the count line beside
// it; the explaining subtitle; then the list's own controls.
ColumnLayout {
    id: header

    property string title
    property string count
    property string subtitle
    default property alias extra: holder.data

    readonly property bool glass: Theme.skin === "glass"

    spacing: 10

    RowLayout {
        objectName: "headerTitleRow"
        visible: !header.glass
        Layout.fillWidth: true
        Layout.leftMargin: header.glass ? 18 : 22
        Layout.rightMargin: header.glass ? 18 : 22
        Layout.topMargin: header.glass ? 14 : 20
        spacing: 8

        Text {
            objectName: "headerTitle"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            text: header.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "headerCount"
            Layout.alignment: Qt.AlignBaseline
            text: header.count
            textFormat: Text.PlainText
            font: Theme.fonts.mono(11)
            color: Theme.palette.textSecondary
        }
    }
    Text {
        objectName: "headerSubtitle"
        Layout.fillWidth: true
        Layout.leftMargin: header.glass ? 18 : 22
        Layout.rightMargin: header.glass ? 18 : 22
        Layout.topMargin: header.glass ? 14 : 0
        text: header.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize > 0 ? font.pixelSize + 6 : 18
        font: Theme.fonts.sans(12)
        color: Theme.palette.textSecondary
    }
    Item {
        id: holder
        Layout.fillWidth: true
        Layout.leftMargin: header.glass ? 18 : 22
        Layout.rightMargin: header.glass ? 18 : 22
        Layout.bottomMargin: header.glass ? 6 : 12
        implicitHeight: childrenRect.height
        visible: children.length > 0
    }
}
