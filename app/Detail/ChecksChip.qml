import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Kit

// The header's chip saying how many review reasons are left to look at
// before approving; clicking it opens the list of them under it. A reason
// that names a field takes the reviewer to that field. Nothing at all while
// there is nothing to check.
Item {
    id: chip

    required property var fields
    required property Item detail

    readonly property alias checks: presenter
    readonly property var checkInk: Theme.palette.check

    visible: presenter.count > 0
    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    Layout.leftMargin: 12
    Layout.minimumWidth: implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: presenter.countText
    Accessible.onPressAction: chip.toggle()
    ToolTip.visible: chipHover.hovered && !list.opened
    ToolTip.delay: 800
    ToolTip.text: Texts.l("What to check before approving")

    ChecksList {
        id: presenter
        model: AppModel
        documentID: chip.detail.documentID
    }

    // The list follows the pane's flag, and goes with the last check.
    readonly property bool listWanted: chip.detail.showingChecks && presenter.count > 0
    onListWantedChanged: listWanted ? list.open() : list.close()
    Component.onCompleted: {
        if (listWanted)
            list.open()
    }

    function toggle() {
        chip.detail.showingChecks = !chip.detail.showingChecks
    }

    // A row of the list was chosen: the list closes, the field is marked as
    // when pointed at, and a typed field of an editable document opens in
    // its editor.
    function open(field) {
        chip.detail.showingChecks = false
        if (field === "")
            return
        chip.detail.hoveredField = field
        if (presenter.open(field))
            chip.detail.focusedField = field
    }

    Rectangle {
        id: face
        objectName: "checksChipFace"
        anchors.fill: parent
        implicitWidth: label.implicitWidth + 18
        implicitHeight: label.implicitHeight + 8
        radius: 11
        color: Theme.palette.checkGround
        border.width: 1
        border.color: Qt.alpha(chip.checkInk, 0.35)
        clip: true

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamation-triangle"
                size: 10.5
                color: chip.checkInk
            }
            Text {
                objectName: "checksCount"
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.countText
                textFormat: Text.PlainText
                font: Theme.fonts.sans(11.5, Font.DemiBold)
                color: chip.checkInk
            }
        }
    }
    HoverHandler {
        id: chipHover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: chip.toggle()
    }

    Popup {
        id: list
        objectName: "checksPopover"
        // Opens under the chip, centred on it; the window's edges keep it in.
        x: (chip.width - width) / 2
        y: chip.height + 6
        width: 340
        padding: 10
        margins: 8
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        // Dismissed, or gone with the last check: the pane's flag follows,
        // once the closing is over.
        onClosed: {
            if (chip.detail.showingChecks)
                Qt.callLater(() => { chip.detail.showingChecks = false })
        }
        background: PopupCard {}

        contentItem: ColumnLayout {
            id: checksColumn
            spacing: 2

            Kicker {
                objectName: "checksHeading"
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.bottomMargin: 4
                label: Texts.l("To check")
                size: 11
                tracking: 0
                color: Theme.palette.textSecondary
            }
            RowsColumn {
                spacing: checksColumn.spacing
                visible: checkRows.count > 0

                Repeater {
                    id: checkRows
                    model: presenter.checks

                    delegate: Hoverable {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "check_" + index
                        readonly property bool opens: modelData.field !== ""
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        implicitHeight: sentence.implicitHeight + 12
                        enabled: opens
                        inset: 0
                        cornerRadius: 6
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.text
                        Accessible.onPressAction: chip.open(row.modelData.field)

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                            anchors.topMargin: 6
                            anchors.bottomMargin: 6
                            spacing: 8

                            Icon {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 3
                                name: "exclamation-triangle"
                                size: 10.5
                                color: chip.checkInk
                            }
                            Text {
                                id: sentence
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                text: row.modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.fonts.sans(12.5)
                                color: Theme.palette.text
                            }
                            Icon {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 4
                                visible: row.opens
                                name: "arrow-right"
                                size: 10
                                mirror: Language.rightToLeft
                                color: Theme.palette.textSecondary
                            }
                        }
                        TapHandler {
                            enabled: row.opens
                            onTapped: chip.open(row.modelData.field)
                        }
                    }
                }
            }
        }
    }
}
