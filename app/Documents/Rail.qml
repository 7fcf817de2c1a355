import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Documents
import Rizozazez.Entry
import Kit
import Business

// The documents screen's left pane in the paper skin: the four places, the
// library's kinds, income, saved searches and the newest periods, and at the
// foot the open period's approved totals, the sources and the settings.
// Every count and mark comes from the model through its presenter; every
// click writes the model or calls one of its operations.
Item {
    id: rail

    readonly property RailRows rows: RailRows {
        model: AppModel
    }

    Accessible.role: Accessible.Pane

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.bottomMargin: 18
        spacing: 22

        ColumnLayout {
            objectName: "places"
            Layout.fillWidth: true
            spacing: 0

            BusinessCard {
                id: switcher
                objectName: "businessSwitcher"
                visible: rail.rows.showsSwitcher
                plain: true
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                onBusinessChosen: id => AppModel.switchBusiness(id)
            }
            // The switcher's "New business…".
            NewBusinessPopup {
                wanted: switcher.adding
                onClosed: switcher.adding = false
            }
            RowsColumn {
                visible: placeRows.count > 0

                Repeater {
                    id: placeRows
                    model: rail.rows.places
                    delegate: RailPlaceRow {
                        required property var modelData
                        objectName: "place-" + modelData.key
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        title: modelData.title
                        count: modelData.count
                        selected: modelData.selected
                        underline: modelData.underline
                        onClicked: rail.rows.choosePlace(modelData.key)
                    }
                }
            }
        }

        Flickable {
            id: middle
            objectName: "railGroups"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: groups.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            // Groups taller than their room show that they scroll.
            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: middle.contentHeight > middle.height ? Controls.ScrollBar.AlwaysOn
                                                             : Controls.ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: groups
                width: middle.width
                spacing: 22

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    RailGroupLabel {
                        label: Texts.l("Kinds")
                    }
                    RowsColumn {
                        visible: kindRows.count > 0

                        Repeater {
                            id: kindRows
                            model: rail.rows.kinds
                            delegate: RailPlaceRow {
                                required property var modelData
                                objectName: "kind-" + modelData.key
                                width: parent ? parent.width : 0
                                height: Math.ceil(implicitHeight)
                                compact: true
                                title: modelData.title
                                count: modelData.count
                                selected: modelData.selected
                                onClicked: rail.rows.chooseKind(modelData.key)
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    RailGroupLabel {
                        label: Texts.l("Income")
                    }
                    RowsColumn {
                        visible: incomeRows.count > 0

                        Repeater {
                            id: incomeRows
                            model: rail.rows.income
                            delegate: RailPlaceRow {
                                required property var modelData
                                objectName: "income-" + modelData.key
                                width: parent ? parent.width : 0
                                height: Math.ceil(implicitHeight)
                                compact: true
                                title: modelData.title
                                count: modelData.count
                                selected: modelData.selected
                                onClicked: rail.rows.chooseIncome(modelData.key)
                            }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "searches"
                    Layout.fillWidth: true
                    spacing: 0
                    RailGroupLabel {
                        label: Texts.l("Searches")
                    }
                    RowsColumn {
                        visible: searchRows.count > 0

                        Repeater {
                            id: searchRows
                            model: rail.rows.searches
                            delegate: Item {
                                id: searchItem
                                required property var modelData
                                width: parent ? parent.width : 0
                                height: Math.ceil(implicitHeight)
                                implicitHeight: searchRow.implicitHeight

                                RailPlaceRow {
                                    id: searchRow
                                    objectName: "search-" + searchItem.modelData.key
                                    width: parent.width
                                    compact: true
                                    title: searchItem.modelData.title
                                    selected: searchItem.modelData.selected
                                    onClicked: rail.rows.chooseSearch(searchItem.modelData.query)
                                    Controls.ToolTip.visible: hovered
                                                              && searchItem.modelData.query.length > 0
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
                                    objectName: "searchMenu"
                                    ThemedMenuItem {
                                        objectName: "deleteSearch"
                                        text: Texts.l("Delete “%@”", [searchItem.modelData.title])
                                        onTriggered: rail.rows.deleteSearch(searchItem.modelData.key)
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "periods"
                    visible: rail.rows.periods.length > 0
                    Layout.fillWidth: true
                    spacing: 0
                    RailGroupLabel {
                        label: Texts.l("Periods")
                    }
                    RowsColumn {
                        visible: periodRows.count > 0

                        Repeater {
                            id: periodRows
                            model: rail.rows.periods
                            delegate: RailPlaceRow {
                                required property var modelData
                                objectName: "period-" + modelData.id
                                width: parent ? parent.width : 0
                                height: Math.ceil(implicitHeight)
                                compact: true
                                title: modelData.label
                                suffix: modelData.supplements
                                count: modelData.count
                                onClicked: rail.rows.choosePeriod(modelData.id)
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "foot"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 8

            SectionLabel {
                objectName: "totalsHeading"
                visible: rail.rows.showsTotals
                Layout.fillWidth: true
                label: rail.rows.totalsHeading
            }
            RailFootLine {
                visible: rail.rows.showsTotals
                title: Texts.l("Expenses")
                value: rail.rows.expenses
            }
            RailFootLine {
                visible: rail.rows.showsTotals
                title: Texts.l("Income")
                value: rail.rows.incomeTotal
            }
            PlainTextButton {
                objectName: "sources"
                implicitWidth: 0
                Layout.fillWidth: true
                Accessible.name: Texts.l("%@, %@", [Texts.l("Sources"), rail.rows.sourcesLine])
                onClicked: rail.rows.chooseSources()
                // The line goes under the title where both do not fit.
                GridLayout {
                    width: parent.width
                    columns: sourcesTitle.implicitWidth + sourcesLine.implicitWidth + columnSpacing
                             <= width ? 2 : 1
                    columnSpacing: 6
                    rowSpacing: 2
                    Text {
                        id: sourcesTitle
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: Texts.l("Sources")
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.textSecondary
                    }
                    Text {
                        id: sourcesLine
                        objectName: "sourcesLine"
                        text: rail.rows.sourcesLine
                        textFormat: Text.PlainText
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.text
                    }
                }
            }
            PlainTextButton {
                objectName: "settings"
                implicitWidth: 0
                Layout.fillWidth: true
                Layout.topMargin: 2
                Accessible.name: Texts.l("Settings")
                onClicked: Entry.openSettingsWindow()
                RowLayout {
                    width: parent.width
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: Texts.l("Settings")
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.textSecondary
                    }
                    // A hint only: the window binds the shortcut.
                    Text {
                        text: "Ctrl+,"
                        textFormat: Text.PlainText
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.textSecondary
                    }
                }
            }
        }
    }
}
