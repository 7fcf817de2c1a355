import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// Not built yet: names itself.
ColumnLayout {
    id: step

    property QtObject frame

    objectName: "scanStep"
    spacing: 0

    StepHeader {
        title: "ScanStep"
    }
}
