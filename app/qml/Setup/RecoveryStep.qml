import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// Not built yet: names itself.
ColumnLayout {
    id: step

    property QtObject frame

    objectName: "recoveryStep"
    spacing: 0

    StepHeader {
        title: "RecoveryStep"
    }
}
