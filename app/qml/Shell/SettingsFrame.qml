import QtQuick
import Rizozazez
import Kit
import Rules
import Business
import StoreCare

// The settings window's content: a row to pick a group, then that group's
// pane. It lays itself out in the interface language's direction. Each pane
// is made afresh when its group is picked, so a pane never keeps the state
// of an earlier visit.
Item {
    id: frame

    objectName: "settingsFrame"

    // "rules", "review", "business", "storage", "security" or "advanced".
    property string group: "rules"

    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    WindowBackground {}

    SegmentedPill {
        id: groups

        objectName: "settingsGroups"
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        selection: frame.group
        options: (Language.code, [
            { value: "rules", label: Texts.l("Rules") },
            { value: "review", label: Texts.l("Review") },
            { value: "business", label: Texts.l("Business") },
            { value: "storage", label: Texts.l("Storage") },
            { value: "security", label: Texts.l("Security") },
            { value: "advanced", label: Texts.l("Advanced") }
        ])
        onActivated: value => frame.group = value
    }

    Rule {
        id: groupsRule

        anchors.top: groups.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Loader {
        id: pane

        anchors.top: groupsRule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: frame.group === "review" ? reviewPane
                         : frame.group === "business" ? businessPane
                         : frame.group === "storage" ? storagePane
                         : frame.group === "security" ? securityPane
                         : frame.group === "advanced" ? advancedPane : rulesPane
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
}
