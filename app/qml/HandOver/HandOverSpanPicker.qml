import QtQuick

// The title bar's span choice on the hand-over screen (glass skin).
Item {
    objectName: "handOverSpanPicker"
}
