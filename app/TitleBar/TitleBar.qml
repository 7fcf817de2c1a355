import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.TitleBar
import Kit
import HandOver

// The strip across the top of the main window's content: the title block,
// then the controls of the section on screen. Which pieces show, what they
// say and whether they act all come from the presenter; this file only lays
// them out.
//
// The window keeps the desktop's own decorations, so no window buttons sit
// inside this bar and it keeps no clearance for them (the kit's
// TrafficLightsClearance answers for windows that draw their own).
Item {
    id: bar

    property QtObject model: AppModel
    readonly property bool glass: Theme.skin === "glass"
    readonly property alias presenter: presenter
    readonly property var frame: presenter.frame

    function shows(name) {
        return presenter.leading.indexOf(name) >= 0 || presenter.trailing.indexOf(name) >= 0
    }

    implicitHeight: frame.height

    TitleBarPresenter {
        id: presenter
        model: bar.model
        skin: Theme.skin
        language: Language.code
    }

    // The bar's ground: none on glass, the window's ground on paper; a drag
    // on it moves the window.
    TitleBarGround {
        anchors.fill: parent
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: bar.frame.margin
        anchors.rightMargin: bar.frame.margin
        spacing: bar.frame.spacing

        // Over the sidebar (glass); the paper skin has none.
        Item {
            visible: bar.frame.leadingStrip > 0
            Layout.preferredWidth: bar.frame.leadingStrip
            Layout.preferredHeight: 1
        }

        GlassTitle {
            objectName: "glassTitle"
            visible: bar.glass
            presenter: presenter
            signing: presenter.trailing.indexOf("signingCaption") >= 0
        }
        Item {
            visible: !bar.glass
            Layout.preferredWidth: bar.frame.titleBlockWidth
            implicitHeight: wordmark.implicitHeight
            Wordmark {
                id: wordmark
                objectName: "wordmark"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                presenter: presenter
            }
        }

        // Leading pieces.
        Loader {
            objectName: "searchSlot"
            // The field, its shortcuts and its reactions exist only while shown.
            active: bar.shows("search")
            visible: active
            // As wide as the field asks (its placeholder whole), narrower
            // only when the bar has no room for it.
            Layout.fillWidth: true
            Layout.minimumWidth: bar.glass ? 380 : 300
            Layout.preferredWidth: item ? item.implicitWidth : Layout.minimumWidth
            Layout.maximumWidth: Layout.preferredWidth
            sourceComponent: SearchField {
                model: bar.model
            }
        }
        BackControl {
            objectName: "back"
            visible: bar.shows("back")
            title: Texts.l("Documents")
            onClicked: presenter.goBack()
        }
        BackControl {
            objectName: "signingBack"
            visible: bar.shows("signingBack")
            title: presenter.signingTitle
            onClicked: presenter.endSigning()
        }
        SegmentedPill {
            objectName: "sortControl"
            visible: bar.shows("sortControl")
            options: presenter.sortOptions
            selection: presenter.ledgerSort
            onActivated: value => presenter.ledgerSort = value
        }
        // The hand-over screen's span picker stands here on glass.
        Loader {
            objectName: "handOverSpan"
            visible: bar.shows("handOverSpan")
            active: visible
            sourceComponent: HandOverSpanPicker {}
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        // Trailing pieces.
        RowLayout {
            spacing: presenter.trailingGrouped ? bar.frame.groupSpacing : bar.frame.spacing

            // A disabled button takes no hover, so the slot shows the help:
            // why the period cannot be closed yet.
            Item {
                objectName: "closePeriodSlot"
                visible: bar.shows("closePeriod")
                implicitWidth: closeButton.implicitWidth
                implicitHeight: closeButton.implicitHeight

                BarButton {
                    id: closeButton
                    objectName: "closePeriod"
                    anchors.fill: parent
                    kind: "secondary"
                    text: presenter.closeTitle
                    enabled: presenter.closeEnabled
                    onClicked: presenter.closePeriod()
                }
                HoverHandler {
                    id: closeHover
                }
                ToolTip {
                    visible: closeHover.hovered
                    delay: 800
                    text: presenter.closeHelp
                }
            }
            BarButton {
                objectName: "sync"
                visible: bar.shows("sync")
                kind: "secondary"
                text: presenter.syncTitle
                enabled: presenter.syncEnabled
                onClicked: presenter.sync()
            }
            T.AbstractButton {
                id: addSource
                objectName: "addSource"
                visible: bar.shows("addSource")
                implicitWidth: addSourceLabel.implicitWidth
                implicitHeight: addSourceLabel.implicitHeight
                hoverEnabled: true
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: addSourceLabel.title
                onClicked: addSourceMenu.openUnder(addSource)

                contentItem: Hoverable {
                    inset: 0
                    cornerRadius: 3
                    BarMenuLabel {
                        id: addSourceLabel
                        title: Texts.l("Add source…")
                        kind: presenter.addSourceKind
                    }
                }

                ThemedMenu {
                    id: addSourceMenu
                    objectName: "addSourceMenu"
                    ThemedMenuItem {
                        objectName: "addMailbox"
                        text: Texts.l("Mailbox…")
                        onTriggered: presenter.addMailbox()
                    }
                    ThemedMenuItem {
                        objectName: "addFolder"
                        text: Texts.l("Folder…")
                        enabled: presenter.addFolderEnabled
                        onTriggered: presenter.addFolder()
                    }
                }
            }
            SegmentedPill {
                objectName: "spanControl"
                visible: bar.shows("spanControl")
                options: presenter.spanOptions
                selection: presenter.statisticsSpan
                onActivated: value => presenter.statisticsSpan = value
            }
            BarButton {
                objectName: "addDocument"
                visible: bar.shows("addDocument")
                kind: "secondary"
                text: presenter.addDocumentTitle
                enabled: presenter.addDocumentEnabled
                onClicked: presenter.addDocument()
            }
            BarButton {
                objectName: "recordInvoice"
                visible: bar.shows("recordInvoice")
                kind: "primary"
                text: Texts.l("Record an issued invoice…")
                onClicked: presenter.recordInvoice()
            }
            BarButton {
                objectName: "handOver"
                visible: bar.shows("handOver")
                kind: "accent"
                text: Texts.l("Hand to accountant…")
                onClicked: presenter.handOver()
            }
            Text {
                objectName: "sentLine"
                visible: bar.shows("sentLine")
                text: presenter.sentLine
                textFormat: Text.PlainText
                font: bar.glass ? Theme.fonts.sans(11) : Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.maximumWidth: 420
            }
            Text {
                objectName: "signingCaption"
                visible: bar.shows("signingCaption")
                text: presenter.signingCaption
                textFormat: Text.PlainText
                font: bar.glass ? Theme.fonts.sans(11) : Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
                maximumLineCount: 1
            }
        }
    }
}
