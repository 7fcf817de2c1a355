import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Root
import Kit
import Rules
import Business
import StoreCare

// The settings window's content: the groups the profile offers down the
// leading side, the selected group's pane beside them. It lays itself out in
// the interface language's direction. Each pane is made afresh when its
// group is picked, so a pane starts at its top and never keeps the state of
// an earlier visit. Without an open store every group says so instead.
Item {
    id: frame

    objectName: "settingsFrame"

    // The selected group's id: "general", "notifications", "business",
    // "categories", "review", "rules", "sources", "export", "email", "rates",
    // "storage", "signing", "network", "security" or "advanced".
    property string group: "general"

    readonly property bool glass: Theme.skin === "glass"

    // Takes a request to open the window at a group, if one is pending.
    function takeRoute() {
        const routed = screen.takeRoute()
        if (routed !== "")
            frame.group = routed
    }

    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    SettingsScreenPresenter {
        id: screen

        model: AppModel
        onRouted: frame.takeRoute()
    }

    Component.onCompleted: takeRoute()

    WindowBackground {}

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Column {
            id: sidebar

            objectName: "settingsSidebar"
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            topPadding: 22

            SectionLabel {
                objectName: "settingsTitle"
                width: sidebar.width
                leftPadding: 20
                rightPadding: 20
                bottomPadding: 10
                label: (Language.code, Texts.l("Settings"))
            }

            Repeater {
                model: (Language.code, screen.groups)

                Item {
                    id: groupRow

                    required property var modelData

                    readonly property bool selected: frame.group === modelData.id

                    objectName: "settingsGroup_" + modelData.id
                    width: sidebar.width
                    height: button.implicitHeight

                    PlainTextButton {
                        id: button

                        x: frame.glass ? 8 : 0
                        width: parent.width - 2 * x
                        inset: 0
                        Accessible.name: groupRow.modelData.title
                        onClicked: frame.group = groupRow.modelData.id

                        Item {
                            implicitWidth: button.width
                            implicitHeight: title.implicitHeight + 2 * (frame.glass ? 6 : 8)

                            CurrentPlate {
                                visible: groupRow.selected
                            }
                            Text {
                                id: title

                                objectName: "settingsGroupTitle"
                                x: frame.glass ? 10 : 20
                                width: parent.width - 2 * x
                                anchors.verticalCenter: parent.verticalCenter
                                text: groupRow.modelData.title
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                font: Theme.fonts.sans(13, groupRow.selected ? Font.DemiBold : Font.Normal)
                                color: !groupRow.selected ? Theme.palette.text
                                       : frame.glass ? Theme.palette.onPrimary : Theme.palette.onCurrent
                            }
                        }
                    }
                }
            }
        }

        Rule {
            vertical: true
            Layout.fillHeight: true
        }

        Item {
            id: content

            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "settingsNoStore"
                visible: !screen.storeOpen
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 420)
                spacing: 8

                Text {
                    Layout.fillWidth: true
                    text: (Language.code, Texts.l("No business open"))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Theme.fonts.serifText(26)
                    color: Theme.palette.text
                }
                Text {
                    Layout.fillWidth: true
                    text: (Language.code,
                           Texts.l("Set up your business or open a store first; the settings live inside it."))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
            }

            // Each pane fills the area and scrolls itself.
            Loader {
                id: pane

                objectName: "settingsPane"
                active: screen.storeOpen
                anchors.fill: parent
                sourceComponent: frame.paneOf(frame.group)
            }
        }
    }

    function paneOf(group) {
        switch (group) {
        case "review": return reviewPane
        case "rules": return rulesPane
        case "business": return businessPane
        case "storage": return storagePane
        case "security": return securityPane
        case "advanced": return advancedPane
        default: return notYetPane
        }
    }

    Component {
        id: rulesPane

        RulesPane {}
    }

    Component {
        id: reviewPane

        ReviewSettingsPane {}
    }

    Component {
        id: businessPane

        BusinessSettingsPane {}
    }

    Component {
        id: storagePane

        StoragePane {}
    }

    Component {
        id: securityPane

        SecurityPane {}
    }

    Component {
        id: advancedPane

        AdvancedPane {}
    }

    // The groups whose panes are still to come show their title only.
    Component {
        id: notYetPane

        Item {
            objectName: "settingsPaneToCome"

            Text {
                x: 32
                y: 28
                width: parent.width - 64
                text: (Language.code, screen.groups.find(g => g.id === frame.group) || { title: "" }).title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.serifText(28)
                color: Theme.palette.text
            }
        }
    }
}
