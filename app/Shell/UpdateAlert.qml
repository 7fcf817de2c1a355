import QtQuick
import Overlays
import Rizozazez
import Rizozazez.Updates

// The alert after "Check for Updates…": what the check found, as a title
// and a plain sentence that names where a newer version can be downloaded,
// on the program's own alert card over the window. Closing it, by its button
// or Escape, empties the report.
FocusScope {
    id: alert

    readonly property var report: Updates.report
    readonly property bool hasReport: report !== undefined && report !== null

    function close() {
        Updates.report = undefined
    }

    anchors.fill: parent
    z: 1
    visible: hasReport
    onVisibleChanged: if (visible) forceActiveFocus()
    Keys.onEscapePressed: close()
    Keys.onReturnPressed: close()
    Keys.onEnterPressed: close()

    ModalScrim {}

    AlertCard {
        objectName: "updateAlert"
        anchors.centerIn: parent
        title: alert.hasReport ? alert.report.title : ""
        message: alert.hasReport ? alert.report.message : ""
        buttons: Language.code, [{ text: Texts.l("OK"), cancel: false }]
        onPressed: alert.close()
    }
}
