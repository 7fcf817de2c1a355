import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.HandOver
import Kit
import Documents

// The hand-over section: the period's span and totals on the left, what goes
// in the bundle and how it leaves on the right. Everything shown comes from
// the presenter; this file lays it out.
Item {
    id: screen
    objectName: "handOverScreen"

    property string title: Texts.l("Hand to accountant")
    // The presets row keeps its editing state here, so that it survives the
    // row being made again after a reload.
    property bool savingPreset: false
    property string presetName: ""
    property var presetProblem: undefined

    readonly property bool glass: Theme.skin === "glass"

    // The section gives the screen its room; long texts wrap or shorten
    // inside it rather than widen it.
    implicitWidth: 0
    implicitHeight: 0

    Accessible.role: Accessible.Pane
    Accessible.name: title

    HandOverPresenter {
        id: handOver
        objectName: "handOverPresenter"
        model: AppModel
    }

    FramePane {
        objectName: "handOverEmptyPane"
        detail: true
        anchors.fill: parent
        visible: !handOver.hasPeriod

        Text {
            objectName: "handOverEmpty"
            anchors.fill: parent
            anchors.margins: 26
            text: (Language.code, Texts.l("A period appears when its first document is approved."))
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: handOver.hasPeriod

        FramePane {
            objectName: "handOverSummaryPane"
            Layout.preferredWidth: Theme.metrics.summaryWidth
            Layout.fillHeight: true

            HandOverSummaryPane {
                anchors.fill: parent
                handOver: handOver
            }
        }
        PaneGap {}
        FramePane {
            objectName: "handOverBundlePane"
            detail: true
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.fillHeight: true

            HandOverBundlePane {
                anchors.fill: parent
                handOver: handOver
            }
        }
    }

    // The cover sheet rendered for a look, a sheet of its own size over
    // the dimmed window and kept inside it; closing it lets it go.
    SheetLayer {
        id: coverLayer

        objectName: "coverPreviewLayer"
        owner: screen
        open: coverPreview.active

        Loader {
            id: coverPreview

            objectName: "coverPreviewLoader"
            anchors.centerIn: parent
            width: Math.min(660, coverLayer.roomWidth)
            height: Math.min(820, coverLayer.roomHeight)
            active: handOver.coverPreviewShown
            focus: active
            sourceComponent: CoverPreviewSheet {
                onClosed: handOver.closeCoverPreview()
            }
        }
    }
}
