import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Documents
import Rizozazez.Entry
import Kit

// A group's heading in the scrolling middle.
SectionLabel {
    Layout.fillWidth: true
    Layout.leftMargin: 20
    Layout.rightMargin: 20
    Layout.bottomMargin: 10
}
