import QtQuick
import Rizozazez

// The face of a standard button from its look (Looks.button): the fill or
// gradient, the border, the raised highlight and the shadow below.
Item {
    id: face

    property var look
    property bool showFocus: false

    DeferredShadow {
        wanted: face.look.shadowRadius > 0
        anchors.fill: shape
        caster: shape
        down: face.look.shadowDown
        blur: face.look.shadowRadius
        shade: face.look.shadowColor
    }
    Rectangle {
        id: shape
        anchors.fill: parent
        radius: face.look.radius
        color: face.look.fill
        gradient: face.look.gradient ? topToBottom : null
        border.width: face.look.borderVisible ? 1 : 0
        border.color: face.look.border

        Gradient {
            id: topToBottom
            GradientStop { position: 0; color: face.look.fillTop }
            GradientStop { position: 1; color: face.look.fill }
        }
    }
    RaisedHighlight {
        anchors.fill: parent
        radius: face.look.radius
    }
    FocusRing {
        visible: face.showFocus
        cornerRadius: face.look.radius
    }
}
