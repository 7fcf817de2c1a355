import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Entry
import Kit

// What the main content shows while no store is open (another computer holds
// the store and the person chose "Not now", for instance): that there is no
// store, and the menu commands that open or make one.
Item {
    id: view

    objectName: "noStoreView"

    Accessible.role: Accessible.Pane
    Accessible.name: title.text

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        spacing: 10
        // The program's first frame comes before its store is opened: no
        // "no store" page meanwhile.
        visible: !Entry.starting

        Text {
            id: title
            objectName: "noStoreTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: (Language.code, Texts.l("No store is open"))
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
        }
        Text {
            objectName: "noStoreLine"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: (Language.code, Texts.l("Your documents live in a store. Open the one you use with File › Open Store…, set up a new business with File › Set Up a Business…, or look around in the sample business."))
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.2
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 10

            PaperButton {
                objectName: "noStoreOpen"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Menus.commands["openStore"].title)
                enabled: Menus.commands["openStore"].enabled
                onClicked: Menus.run("openStore")
            }
            PaperButton {
                objectName: "noStoreSetUp"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Menus.commands["setUpBusiness"].title)
                enabled: Menus.commands["setUpBusiness"].enabled
                onClicked: Menus.run("setUpBusiness")
            }
            PaperButton {
                objectName: "noStoreSample"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Menus.commands["openSample"].title)
                enabled: Menus.commands["openSample"].enabled
                onClicked: Menus.run("openSample")
            }
        }
    }
}
