import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Root
import Rizozazez.Overlays
import Kit
import Rules
import Business
import StoreCare
import Settings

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
    // What is typed in the search field.
    property string query: ""
    // The settings the query finds among the offered groups.
    readonly property var matches: (Language.code, screen.groups, screen.matches(query))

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
    // Closing the window (which only hides it) leaves no search behind: the
    // next opening shows the groups and no marks.
    Component.onDestruction: clearSearch()
    Connections {
        target: frame.Window.window
        function onVisibleChanged() {
            if (!frame.Window.window.visible) {
                frame.clearSearch()
                // Its sheets close with it, rather than wait unseen.
                storeCare.restoringShown = false
                storeCare.verifyReportShown = false
            }
        }
    }

    // Empties the field, the found settings and every mark in the panes.
    // The field's text is emptied itself: typing has replaced its binding.
    function clearSearch() {
        frame.query = ""
        searchInput.text = ""
        SettingsHighlight.search("")
    }

    // Shows a found setting: its group, then its row brought to the middle
    // and flashed.
    function pick(match) {
        frame.group = match.group
        SettingsHighlight.label = match.label
    }

    // Ctrl+F anywhere in the window empties the search and types into it.
    Shortcut {
        sequence: StandardKey.Find
        context: Qt.WindowShortcut
        onActivated: {
            frame.clearSearch()
            searchInput.forceActiveFocus()
        }
    }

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

            Item {
                width: sidebar.width
                height: searchBox.height + 10

                OutlinedBox {
                    id: searchBox

                    objectName: "settingsSearch"
                    x: frame.glass ? 12 : 16
                    width: parent.width - 2 * x
                    height: searchLine.implicitHeight + 10
                    strong: true

                    RowLayout {
                        id: searchLine

                        x: 8
                        y: 5
                        width: searchBox.width - 16
                        spacing: 6

                        Icon {
                            name: "magnifyingglass"
                            size: 11
                            color: Theme.palette.textSecondary
                        }
                        T.TextField {
                            id: searchInput

                            objectName: "settingsSearchInput"
                            Layout.fillWidth: true
                            topPadding: 2
                            bottomPadding: 2
                            implicitHeight: contentHeight + topPadding + bottomPadding
                            verticalAlignment: TextInput.AlignVCenter
                            text: frame.query
                            font: Theme.fonts.sans(12.5)
                            color: Theme.palette.text
                            selectionColor: Theme.palette.selection
                            selectedTextColor: Theme.palette.text
                            selectByMouse: true
                            placeholderText: (Language.code, Texts.l("Search settings"))
                            placeholderTextColor: Theme.palette.textTertiary
                            Accessible.name: placeholderText

                            // Typing marks the words in the panes and shows
                            // the first found setting's group, without
                            // scrolling to it.
                            onTextEdited: {
                                frame.query = text
                                SettingsHighlight.search(text)
                                const first = frame.matches.length > 0 ? frame.matches[0] : null
                                if (first && first.group !== frame.group)
                                    frame.group = first.group
                            }
                            onAccepted: {
                                if (frame.matches.length > 0)
                                    frame.pick(frame.matches[0])
                            }
                            Keys.onEscapePressed: event => {
                                frame.clearSearch()
                                event.accepted = true
                            }

                            Text {
                                objectName: "settingsSearchPlaceholder"
                                anchors.fill: parent
                                anchors.topMargin: searchInput.topPadding
                                anchors.bottomMargin: searchInput.bottomPadding
                                visible: searchInput.length === 0 && searchInput.preeditText.length === 0
                                text: searchInput.placeholderText
                                font: searchInput.font
                                color: Theme.palette.textTertiary
                                textFormat: Text.PlainText
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: searchInput.effectiveHorizontalAlignment
                                elide: Text.ElideRight
                                Accessible.ignored: true
                            }
                        }
                        PlainTextButton {
                            objectName: "settingsSearchClear"
                            visible: frame.query !== ""
                            inset: 2
                            Accessible.name: (Language.code, Texts.l("Clear"))
                            onClicked: frame.clearSearch()

                            Icon {
                                name: "xmark"
                                size: 10
                                color: Theme.palette.textTertiary
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "settingsNoMatch"
                visible: frame.query !== "" && frame.matches.length === 0
                width: sidebar.width
                leftPadding: 20
                rightPadding: 20
                topPadding: 6
                text: (Language.code, Texts.l("No setting matches"))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }

            ListView {
                id: results

                objectName: "settingsResults"
                visible: frame.query !== "" && frame.matches.length > 0
                width: sidebar.width
                height: visible ? sidebar.height - y : 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: visible ? frame.matches : []
                ScrollBar.vertical: ScrollBar {}

                delegate: PlainTextButton {
                    id: result

                    required property var modelData

                    objectName: "settingsResult"
                    x: frame.glass ? 8 : 0
                    width: results.width - 2 * x
                    inset: 0
                    Accessible.name: modelData.label
                    onClicked: frame.pick(modelData)

                    Column {
                        width: result.width
                        leftPadding: frame.glass ? 10 : 20
                        rightPadding: leftPadding
                        topPadding: 5
                        bottomPadding: 5
                        spacing: 1

                        Text {
                            objectName: "settingsResultLabel"
                            width: parent.width - 2 * parent.leftPadding
                            text: SettingsHighlight.terms, SettingsHighlight.marked(
                                      result.modelData.label, "" + Theme.palette.checkGround,
                                      "" + Theme.palette.text)
                            textFormat: Text.StyledText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Theme.fonts.sans(13)
                            color: Theme.palette.text
                        }
                        Text {
                            width: parent.width - 2 * parent.leftPadding
                            text: SettingsHighlight.terms, SettingsHighlight.marked(
                                      result.modelData.title, "" + Theme.palette.checkGround,
                                      "" + Theme.palette.text)
                            textFormat: Text.StyledText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font: Theme.fonts.sans(11)
                            color: Theme.palette.textSecondary
                        }
                    }
                }
            }

            Repeater {
                model: frame.query !== "" ? [] : (Language.code, screen.groups)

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

            // A found setting's row: a moment for the pane to lay out, then
            // the row brought to the middle of the pane, its flash for two
            // seconds, then no row picked. A newer pick starts over.
            Timer {
                id: bringIntoView

                interval: 150
                onTriggered: {
                    frame.scrollTo(SettingsHighlight.label)
                    endFlash.restart()
                }
            }
            Timer {
                id: endFlash

                interval: 2000
                onTriggered: SettingsHighlight.label = ""
            }
            Connections {
                target: SettingsHighlight

                function onLabelChanged() {
                    frame.startHighlight()
                }
            }
            Connections {
                target: pane

                // A pick made while no pane could show runs once one does.
                function onLoaded() {
                    if (SettingsHighlight.label !== "" && !bringIntoView.running && !endFlash.running)
                        frame.startHighlight()
                }
            }
        }
    }

    function startHighlight() {
        endFlash.stop()
        bringIntoView.stop()
        if (SettingsHighlight.label !== "" && pane.item)
            bringIntoView.start()
    }

    // The setting row shown with this label in the pane, if any.
    function rowLabelled(item, label) {
        if (!item)
            return null
        if (item.isSettingRow === true && item.label === label)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = rowLabelled(item.children[i], label)
            if (found)
                return found
        }
        return null
    }

    // Scrolls the pane so that the row labelled `label` stands in the
    // middle of what shows; a label no row carries scrolls nothing.
    function scrollTo(label) {
        const row = rowLabelled(pane.item, label)
        if (!row)
            return
        let view = row.parent
        while (view && view !== pane.item && view.contentY === undefined)
            view = view.parent
        if (!view || view.contentY === undefined)
            return
        const middle = row.mapToItem(view.contentItem, 0, row.height / 2).y
        const most = Math.max(0, view.contentHeight - view.height)
        scrolling.target = view
        scrolling.to = Math.max(0, Math.min(most, middle - view.height / 2))
        scrolling.restart()
    }

    NumberAnimation {
        id: scrolling

        property: "contentY"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    function paneOf(group) {
        switch (group) {
        case "review": return reviewPane
        case "rules": return rulesPane
        case "business": return businessPane
        case "storage": return storagePane
        case "security": return securityPane
        case "advanced": return advancedPane
        case "general": return generalPane
        case "notifications": return notificationsPane
        case "sources": return sourcesPane
        case "rates": return ratesPane
        case "network": return networkPane
        case "export": return handOverPane
        case "email": return emailTemplatesPane
        case "signing": return signingPane
        case "categories": return categoriesPane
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

        BusinessPane {}
    }

    Component {
        id: generalPane

        GeneralPane {}
    }

    Component {
        id: notificationsPane

        NotificationsPane {}
    }

    Component {
        id: sourcesPane

        SourcesPane {}
    }

    Component {
        id: categoriesPane

        CategoriesPane {}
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

    Component {
        id: ratesPane

        RatesPane {}
    }

    Component {
        id: networkPane

        NetworkPane {}
    }

    Component {
        id: handOverPane

        HandOverPane {}
    }

    Component {
        id: emailTemplatesPane

        EmailTemplatesPane {}
    }

    Component {
        id: signingPane

        SigningPane {}
    }

    // The restore sheet and the store check's report that the storage pane
    // asked for open over this window, not over the main window behind it.
    SheetFields {
        id: storeCare

        model: AppModel
        settingsWindow: true
    }
    SheetLayer {
        objectName: "settingsSheets"
        owner: frame
        open: storeCare.restoringShown || storeCare.verifyReportShown

        Loader {
            objectName: "settingsRestoringLoader"
            anchors.centerIn: parent
            active: storeCare.restoringShown
            focus: active
            sourceComponent: RestoreSheet {
                focus: true
                onDismissed: storeCare.restoringShown = false
            }
        }
        Loader {
            objectName: "settingsVerifyReportLoader"
            anchors.centerIn: parent
            active: storeCare.verifyReportShown && !storeCare.restoringShown
            focus: active
            sourceComponent: VerifyStoreSheet {
                focus: true
                onDismissed: storeCare.verifyReportShown = false
            }
        }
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
