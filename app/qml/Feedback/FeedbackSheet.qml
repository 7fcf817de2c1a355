import QtQuick
import Rizozazez
import Kit

// The sheet that sends the person's feedback.
Item {
    objectName: "feedbackSheet"
    signal dismissed()
    implicitWidth: 480
    implicitHeight: 200
}
