import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez

// The left column of the main window in the glass skin: the business card,
// the six places with their counts, the filter groups, the summary card and
// the Settings row. The filter groups and the summary card read the
// application model; a window may put others in their place.
Item {
    id: sidebar

    // The filter groups, scrolled between the places and the summary.
    property Component filters: Component {
        SidebarFilters {
            rows: SidebarFilterRows { model: AppModel }
            periodRows: PeriodRows { model: AppModel }
            foldState: Sidebar
        }
    }
    // The summary card above the Settings row.
    property Component summary: Component {
        SidebarSummary {
            card: SidebarSummaryCard { model: AppModel }
            sourcesLine: Sidebar.sourcesLine
        }
    }

    // The Settings row was clicked: the window opens the settings.
    signal settingsRequested()
    // A business of the card's menu was chosen.
    signal businessChosen(string id)
    // "New business…" was chosen; the window sets it back to false when its
    // new-business sheet closes.
    property alias addingBusiness: card.adding
    // Whether the business card shows (not while no store is open).
    property bool showsBusiness: true

    // On the ledger the period tree is what the groups are for: they scroll
    // so that it stands at their top with all their room below it, rather
    // than squeezed into the last rows.
    function showPeriods() {
        const groups = filtersLoader.item
        if (!groups || !groups.onLedger)
            return
        Qt.callLater(() => {
            const view = filterScroll.contentItem
            if (!view || !filtersLoader.item)
                return
            view.contentY = Math.max(0, Math.min(filtersLoader.item.periodsTop,
                                                 view.contentHeight - view.height))
        })
    }
    Connections {
        target: filtersLoader.item
        ignoreUnknownSignals: true
        function onOnLedgerChanged() { sidebar.showPeriods() }
        // The groups above are laid out after the window opens on the
        // ledger, or change as one opens or closes.
        function onPeriodsTopChanged() { sidebar.showPeriods() }
    }

    implicitWidth: Theme.metrics.railWidth
    implicitHeight: column.implicitHeight + 2

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 2
        spacing: 10

        BusinessCard {
            id: card
            objectName: "businessCard"
            visible: sidebar.showsBusiness
            Layout.fillWidth: true
            onBusinessChosen: id => sidebar.businessChosen(id)
        }

        Column {
            objectName: "places"
            Layout.fillWidth: true
            spacing: 1

            // Over the number of places, each row reading its own: a count
            // or a selection that changes updates the rows in place, where a
            // repeater over the list itself would make every row again.
            Repeater {
                model: Sidebar.places.length
                delegate: SidebarRow {
                    id: place
                    required property int index
                    readonly property var row: Sidebar.places[index]
                    objectName: "place" + row.section
                    width: parent.width
                    title: row.title
                    selected: row.selected
                    onClicked: Sidebar.choose(row.section)

                    SidebarCount {
                        visible: place.row.count.length > 0
                        plateHost: place
                        text: place.row.count
                        prominent: place.row.prominent
                    }
                    Icon {
                        visible: place.row.glyph && Sidebar.sourcesGlyph !== 0
                        readonly property int glyph: Sidebar.sourcesGlyph
                        name: ["", "exclamation-circle-fill", "arrows-circle", "circle-fill"][glyph]
                        size: [0, 11, 10, 7][glyph]
                        color: [Theme.palette.text, Theme.palette.danger, Theme.palette.check,
                                Theme.palette.good][glyph]
                        Accessible.ignored: !visible
                        Accessible.name: [
                            "", Texts.l("A source needs you"), Texts.l("Syncing"),
                            Texts.l("Synced")][glyph]
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.preferredHeight: 0.5
            color: Theme.palette.rule
        }

        // The filter groups scroll in the height left between the places and
        // the summary card, and are cut at its edges rather than drawn under
        // the card. Without scroll bars, a thin mark at the trailing edge
        // shows, while they are taller than their room, that there is more
        // and where the view stands.
        ScrollView {
            id: filterScroll
            objectName: "filters"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            ScrollBar.vertical: T.ScrollBar {
                id: scrollMark
                objectName: "filtersScrollMark"
                parent: filterScroll
                x: filterScroll.mirrored ? 0 : filterScroll.width - width
                y: filterScroll.topPadding
                height: filterScroll.availableHeight
                implicitWidth: 3
                padding: 0
                minimumSize: 0.1
                contentItem: Rectangle {
                    implicitWidth: 3
                    radius: width / 2
                    visible: scrollMark.size < 1
                    color: Theme.palette.textTertiary
                    opacity: 0.6
                }
            }
            contentWidth: availableWidth

            Loader {
                id: filtersLoader
                width: parent ? parent.width : 0
                sourceComponent: sidebar.filters
                onLoaded: sidebar.showPeriods()
            }
        }

        Loader {
            Layout.fillWidth: true
            sourceComponent: sidebar.summary
        }

        AbstractButton {
            id: settingsRow
            objectName: "settingsRow"
            Layout.fillWidth: true
            hoverEnabled: true
            leftPadding: 10
            rightPadding: 10
            topPadding: 2
            bottomPadding: 4
            Accessible.name: Texts.l("Settings")
            onClicked: sidebar.settingsRequested()

            background: Hoverable {
                inset: 0
                cornerRadius: 10
            }
            contentItem: RowLayout {
                spacing: 8
                Icon {
                    name: "gear"
                    size: 12
                    color: Theme.palette.textSecondary
                }
                Text {
                    // Read again when the interface language changes.
                    text: Texts.l("Settings")
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
                Item {
                    Layout.fillWidth: true
                }
                // A hint only: the window binds the shortcut.
                Text {
                    text: "Ctrl+,"
                    font: Theme.fonts.sans(11)
                    color: Theme.palette.textTertiary
                }
            }
        }
    }
}
