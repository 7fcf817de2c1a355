import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// Not built yet: names itself.
ColumnLayout {
    id: step

    property QtObject frame

    objectName: "businessStep"
    spacing: 0

    StepHeader {
        title: "BusinessStep"
    }
}
