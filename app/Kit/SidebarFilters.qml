import QtQuick
import QtQuick.Controls as Controls
import Rizozazez

// The sidebar's filter groups: document kinds, income lists, saved searches
// and periods. They fold on the Sources and Sign screens and, all but the
// periods, on the ledger, where a note says that the library filters apply
// to the documents screens.
Column {
    id: filters

    // A SidebarFilterRows and a PeriodRows over the application model.
    property var rows
    property var periodRows
    // Keeps the folded groups: `folded` (the folded keys), `expanded(key,
    // mayOpen)` and `setExpanded(key, expanded)`. Without it every group that
    // may open shows open.
    property var foldState

    readonly property bool live: rows ? rows.live : true
    // On the ledger, and where the ledger's own group starts: a view that
    // scrolls the groups brings it to their top there.
    readonly property bool onLedger: rows ? rows.onLedger : false
    readonly property real periodsTop: periodsGroup.visible ? periodsGroup.y : 0

    function isExpanded(key, mayOpen) {
        if (!foldState) {
            return mayOpen
        }
        // Reading `folded` makes the binding follow the stored keys.
        return foldState.folded !== undefined && foldState.expanded(key, mayOpen)
    }
    function setExpanded(key, value) {
        if (foldState) {
            foldState.setExpanded(key, value)
        }
    }

    spacing: 2

    // The periods, with the tree on the ledger: there they come first, the
    // library's groups folded below them, so the tree has the sidebar's room.
    SidebarPeriodsGroup {
        id: ledgerPeriods
        objectName: "ledgerPeriods"
        host: filters
        visible: filters.onLedger && (filters.rows ? filters.rows.showsPeriods : false)
    }

    SidebarGroup {
        id: kinds
        width: filters.width
        title: Texts.l("Kinds")
        expanded: filters.isExpanded("kinds", filters.live)
        onExpandRequested: (value) => filters.setExpanded("kinds", value)
        Column {
            spacing: 1
            Repeater {
                model: filters.rows ? filters.rows.kinds : []
                delegate: SidebarRow {
                    required property var modelData
                    width: filters.width
                    title: modelData.title
                    selected: modelData.selected
                    compact: true
                    onClicked: filters.rows.chooseKind(modelData.key)
                    SidebarCount {
                        text: modelData.count
                    }
                }
            }
        }
    }
    SidebarGroup {
        id: income
        width: filters.width
        title: Texts.l("Income")
        expanded: filters.isExpanded("income", filters.rows ? filters.rows.incomeMayOpen : true)
        onExpandRequested: (value) => filters.setExpanded("income", value)
        Column {
            spacing: 1
            Repeater {
                model: filters.rows ? filters.rows.income : []
                delegate: SidebarRow {
                    required property var modelData
                    width: filters.width
                    title: modelData.title
                    selected: modelData.selected
                    compact: true
                    onClicked: filters.rows.chooseIncome(modelData.key)
                    SidebarCount {
                        text: modelData.count
                    }
                }
            }
        }
    }
    SidebarGroup {
        id: searches
        width: filters.width
        title: Texts.l("Searches")
        expanded: filters.isExpanded("searches", filters.live)
        onExpandRequested: (value) => filters.setExpanded("searches", value)
        Column {
            spacing: 1
            Repeater {
                model: filters.rows ? filters.rows.searches : []
                delegate: Item {
                    id: searchItem
                    required property var modelData
                    width: filters.width
                    implicitHeight: searchRow.implicitHeight

                    SidebarRow {
                        id: searchRow
                        width: parent.width
                        title: searchItem.modelData.title
                        selected: searchItem.modelData.selected
                        compact: true
                        onClicked: filters.rows.chooseSearch(searchItem.modelData.query)
                        Controls.ToolTip.visible: hovered && searchItem.modelData.query.length > 0
                        Controls.ToolTip.text: searchItem.modelData.query
                        Controls.ToolTip.delay: 600
                    }
                    Item {
                        // Over the row, which takes every button press itself.
                        anchors.fill: searchRow
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: searchMenu.popup()
                        }
                    }
                    ThemedMenu {
                        id: searchMenu
                        ThemedMenuItem {
                            text: Texts.l("Delete “%@”", [searchItem.modelData.title])
                            onTriggered: filters.rows.deleteSearch(searchItem.modelData.key)
                        }
                    }
                }
            }
        }
    }
    SidebarPeriodsGroup {
        id: periodsGroup
        host: filters
        visible: !filters.onLedger && (filters.rows ? filters.rows.showsPeriods : false)
    }
    Text {
        id: note
        visible: !filters.live
        leftPadding: 10
        rightPadding: 10
        topPadding: 4
        width: filters.width
        wrapMode: Text.WordWrap
        text: Texts.l("Library filters apply in Documents.")
        textFormat: Text.PlainText
        font: Theme.fonts.sans(11)
        color: Theme.palette.textTertiary
    }
}
