import QtQuick

// A drop shadow under `caster`, made only where it is drawn: the software
// renderer draws no shader effects, so there neither the shadow nor the
// effects module behind it is made or loaded. Placed over the caster.
Loader {
    id: shadow

    property Item caster
    property real down: 1
    property real blur: 0
    property color shade: "transparent"
    // Whether the look asks for the shadow at all.
    property bool wanted: true

    // An item made outside a window (a sheet's content, a delegate not yet
    // placed) reads its renderer as unknown until it joins one: waiting for
    // that keeps the software renderer from loading the module meanwhile.
    active: wanted && GraphicsInfo.api !== GraphicsInfo.Software
            && GraphicsInfo.api !== GraphicsInfo.Unknown
    Component.onCompleted: setSource(Qt.resolvedUrl("ShadowEffect.qml"), {
        source: Qt.binding(() => shadow.caster),
        verticalOffset: Qt.binding(() => shadow.down),
        radius: Qt.binding(() => shadow.blur),
        color: Qt.binding(() => shadow.shade)
    })
}
