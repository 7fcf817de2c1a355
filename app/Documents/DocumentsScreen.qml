import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Documents
import Rizozazez.Entry
import Kit
import Detail
import Setup

// The review and library sections' screen: the rail (paper skin only), the
// document list and the selected document's detail pane side by side, with
// the first-review tutorial's coach marks laid over all three. It keeps no
// state: what the detail pane shows comes from the model through the frame's
// presenter.
Item {
    id: screen
    objectName: "documentsScreen"

    readonly property bool glass: Theme.skin === "glass"
    // While the selected document's pane is made in turns at the start.
    readonly property bool making: document.status === Loader.Loading

    DocumentsFrame {
        id: frame
        model: AppModel
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // In the glass skin the window's own sidebar stands in its place.
        Loader {
            objectName: "railPane"
            active: !screen.glass
            visible: active
            Layout.preferredWidth: Theme.metrics.railWidth
            Layout.fillHeight: true
            sourceComponent: Rail {}
        }
        Rule {
            visible: !screen.glass
            vertical: true
        }
        FramePane {
            objectName: "listPane"
            Layout.preferredWidth: Theme.metrics.listWidth
            Layout.fillHeight: true

            DocumentList {
                anchors.fill: parent
            }
        }
        PaneGap {}
        FramePane {
            objectName: "detailPane"
            detail: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The selected document's pane: made for the first document and
            // told of every next one, which starts it over as a new pane
            // would start, so nothing typed for one document shows on
            // another. Making it again for each costs the window a long
            // stall. While no document is selected it stays on the last one,
            // hidden, until the end of the event-loop turn: a selection that
            // moves on through none (a rejection) keeps it, while an empty
            // queue, another business or another store lets it go, so no
            // pane of a document no longer there stays behind. The library
            // chooses its selection once its rows are read, turns later: the
            // pane waits for that read before it lets go.
            Loader {
                id: document
                objectName: "documentDetail"
                anchors.fill: parent
                readonly property string selectedID: frame.selectedID
                readonly property bool choosing: frame.choosing
                property string documentID
                active: documentID.length > 0
                // Made in turns at the program's start only: afterwards the
                // first document chosen shows with its pane.
                asynchronous: Entry.firstStart
                visible: selectedID.length > 0
                sourceComponent: detailComponent
                Component.onCompleted: documentID = selectedID
                onSelectedIDChanged: {
                    if (item)
                        item.startOver(frame.showsPage())
                    if (selectedID.length > 0)
                        documentID = selectedID
                    else
                        Qt.callLater(document.letGoIfNoneSelected)
                }
                onChoosingChanged: {
                    if (!choosing)
                        Qt.callLater(document.letGoIfNoneSelected)
                }
                function letGoIfNoneSelected() {
                    if (selectedID.length === 0 && !choosing)
                        documentID = ""
                }
            }
            Loader {
                objectName: "nothingSelected"
                anchors.fill: parent
                active: frame.selectedID.length === 0
                sourceComponent: nothingSelected
            }
        }
    }

    // The coach marks of the first-review tutorial go over all three panes.
    CoachMarkLayer {
        objectName: "coachMarks"
        anchors.fill: parent
        host: screen
    }

    Component.onCompleted: frame.shown()

    Component {
        id: detailComponent
        DocumentDetail {
            documentID: document.documentID
            vendor: frame.selectedVendor
            line: frame.selectedLine
            showPage: frame.showsPage()
        }
    }

    Component {
        id: nothingSelected
        Item {
            id: empty

            // Raised every 30 seconds, counted from when this pane was made,
            // while the first scan may yet have found nothing.
            property int ticks: 0
            readonly property var messages: {
                empty.ticks
                return frame.watchesNothingFound ? frame.nothingFound() : undefined
            }

            Timer {
                objectName: "nothingFoundTicks"
                interval: 30000
                repeat: true
                running: frame.watchesNothingFound
                onTriggered: empty.ticks += 1
            }
            // A scan that starts or stops, another store or profile decide
            // again at once: the card waits while a young scan runs.
            Connections {
                target: AppModel.intake
                enabled: frame.watchesNothingFound
                function onMailProgressChanged() { empty.ticks += 1 }
            }
            Connections {
                target: AppModel
                enabled: frame.watchesNothingFound
                function onBusyChanged() { empty.ticks += 1 }
                function onStoreChanged() { empty.ticks += 1 }
                function onProfileChanged() { empty.ticks += 1 }
            }

            NothingFoundCard {
                objectName: "nothingFound"
                anchors.fill: parent
                visible: empty.messages !== undefined
                messages: empty.messages === undefined ? 0 : empty.messages
            }
            ColumnLayout {
                objectName: "emptyState"
                visible: empty.messages === undefined
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 8

                Text {
                    objectName: "emptyTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: frame.emptyTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.fonts.serifText(26)
                    color: Theme.palette.text
                }
                Text {
                    objectName: "emptyBelow"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: frame.emptyBelow
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
}
