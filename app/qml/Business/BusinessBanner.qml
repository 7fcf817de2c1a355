import QtQuick
import Rizozazez
import Kit

// The strip under the title bar while the books shown are a received copy or belong to an archived business.
Item {
    objectName: "businessBanner"
    implicitHeight: 0
    visible: false
}
