import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit

// The first-run assistant: a header with the product's name and the row of
// steps, then the current step in a column at most 640 wide. The frame
// keeps only the step, the steps left for later and the recovery key; each
// step's view is made afresh whenever it comes on screen.
Item {
    id: assistant

    objectName: "setupAssistant"

    readonly property alias frame: frame
    readonly property alias stepView: stepLoader

    SetupFrame {
        id: frame
        model: AppModel
    }

    WindowBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TitleBarGround {
            objectName: "setupHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 18
                anchors.rightMargin: 18
                spacing: 20

                Text {
                    objectName: "setupWordmark"
                    text: "Rizozazez Zudur"
                    textFormat: Text.PlainText
                    font: Theme.fonts.serifText(22)
                    color: Theme.palette.text
                }
                Item {
                    Layout.fillWidth: true
                }
                // The steps: the current one underlined, the earlier ones
                // ticked. Plain labels: they do not move between steps.
                Row {
                    objectName: "setupProgress"
                    spacing: 14

                    Repeater {
                        model: (Language.code, frame.progress)

                        Column {
                            required property var modelData

                            spacing: 2

                            Kicker {
                                objectName: "progressLabel"
                                label: modelData.text
                                size: 10
                                tracking: 1
                                color: modelData.current ? Theme.palette.text
                                                         : Theme.palette.textSecondary
                            }
                            Rule {
                                width: parent.width
                                visible: modelData.current
                            }
                        }
                    }
                }
            }
        }
        Rule {
            Layout.fillWidth: true
        }
        Flickable {
            id: scroller

            objectName: "setupScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: stepLoader.height + 96
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            Loader {
                id: stepLoader

                objectName: "setupStep"
                width: Math.min(640, scroller.width - 64)
                x: (scroller.width - width) / 2
                y: 48
                focus: true
                sourceComponent: {
                    switch (frame.stepName) {
                    case "business":
                        return businessStep
                    case "recovery":
                        return recoveryStep
                    case "source":
                        return sourceStep
                    case "scan":
                        return scanStep
                    case "accountant":
                        return accountantStep
                    case "done":
                        return doneStep
                    default:
                        return welcomeStep
                    }
                }
                onLoaded: scroller.contentY = 0
            }
        }
    }

    Component {
        id: welcomeStep
        WelcomeStep {
            frame: assistant.frame
        }
    }
    Component {
        id: businessStep
        BusinessStep {
            frame: assistant.frame
        }
    }
    Component {
        id: recoveryStep
        RecoveryStep {
            frame: assistant.frame
        }
    }
    Component {
        id: sourceStep
        SourceStep {
            frame: assistant.frame
        }
    }
    Component {
        id: scanStep
        ScanStep {
            frame: assistant.frame
        }
    }
    Component {
        id: accountantStep
        AccountantStep {
            frame: assistant.frame
        }
    }
    Component {
        id: doneStep
        DoneStep {
            frame: assistant.frame
        }
    }
}
