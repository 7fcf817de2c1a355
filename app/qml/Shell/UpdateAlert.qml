import QtQuick
import QtQuick.Dialogs
import Rizozazez.Updates

// The alert after "Check for Updates…": what the check found, in a plain
// sentence that names where a newer version can be downloaded. Closing it
// empties the report.
MessageDialog {
    readonly property var report: Updates.report
    readonly property bool hasReport: report !== undefined && report !== null

    title: hasReport ? report.title : ""
    text: hasReport ? report.title : ""
    informativeText: hasReport ? report.message : ""
    buttons: MessageDialog.Ok
    visible: hasReport
    onAccepted: Updates.report = undefined
    onRejected: Updates.report = undefined
}
