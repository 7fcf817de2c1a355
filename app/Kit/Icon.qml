import QtQuick

// One of the program's own icons (app/icons), drawn in `color`.
Image {
    id: icon

    property string name
    property color color: "black"
    property real size: 13

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * Screen.devicePixelRatio),
                        Math.ceil(size * Screen.devicePixelRatio))
    source: name.length > 0
            ? "image://icons/" + name + "?color=" + encodeURIComponent(icon.color.toString())
            : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
