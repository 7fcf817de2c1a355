import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Documents
import Kit

// The "Add filter" menu: every field of the search language, the usual
// values of a field in a submenu, ticked where the typed line already holds
// them. An invisible anchor: each new `AppModel.documents.addFilterRequest`
// drops the menu down under it once; a request older than the anchor opens
// nothing.
Item {
    id: anchor
    objectName: "addFilterAnchor"

    property var model: AppModel
    // Where the menu drops from while the anchor itself is hidden (its
    // link shows only during a search); none: the anchor's place.
    property Item fallback: null
    readonly property alias menu: addMenu
    readonly property alias presenter: filters
    // The request last handled; requests made before the anchor count as
    // handled.
    property var shown: 0
    property bool started: false
    // The fields as the menu last showed them.
    property var fields: []

    implicitWidth: 0
    implicitHeight: 0

    SearchFilterChipsModel {
        id: filters
        model: anchor.model
        onChanged: anchor.follow()
    }

    Component.onCompleted: {
        shown = filters.request
        started = true
    }

    function follow() {
        if (!started || filters.request === shown)
            return
        shown = filters.request
        fields = filters.addMenu()
        // After the update that raised the request has finished.
        Qt.callLater(anchor.popUp)
    }
    function popUp() {
        if (!anchor.Window.window)
            return
        const under = anchor.visible || !fallback ? anchor : fallback
        addMenu.popup(under, 0, under.height + 4)
    }

    ThemedMenu {
        id: addMenu
        objectName: "addFilterMenu"
        title: (Language.code, Texts.l("Add filter"))

        ThemedMenuItem {
            text: (Language.code, Texts.l("Add filter"))
            enabled: false
        }
        Instantiator {
            model: anchor.fields
            delegate: QtObject {
                required property var modelData
                readonly property bool hasValues: modelData.values.length > 0
                property var entry: hasValues ? submenu.createObject(null, {field: modelData})
                                              : item.createObject(null, {field: modelData})
            }
            onObjectAdded: function(index, object) {
                if (object.hasValues)
                    addMenu.insertMenu(index + 1, object.entry)
                else
                    addMenu.insertItem(index + 1, object.entry)
            }
            onObjectRemoved: function(index, object) {
                if (object.hasValues)
                    addMenu.removeMenu(object.entry)
                else
                    addMenu.removeItem(object.entry)
                object.entry.destroy()
            }
        }
    }

    Component {
        id: item
        ThemedMenuItem {
            property var field
            objectName: "field-" + field.key
            text: field.title
            font: Theme.fonts.mono(12)
            onTriggered: filters.addBare(field.key)
        }
    }
    Component {
        id: submenu
        ThemedMenu {
            id: values
            property var field
            objectName: "field-" + field.key
            title: field.title
            font: Theme.fonts.mono(12)
            // The values first, in the field's order.
            Instantiator {
                model: values.field.values
                delegate: ThemedMenuItem {
                    required property var modelData
                    text: modelData.title
                    checkable: true
                    checked: modelData.checked
                    onTriggered: filters.add(values.field.key, modelData.value)
                }
                onObjectAdded: function(index, object) { values.insertItem(index, object) }
                onObjectRemoved: function(index, object) { values.removeItem(object) }
            }
            ThemedMenuSeparator {
                visible: values.field.custom
                height: visible ? implicitHeight : 0
            }
            ThemedMenuItem {
                visible: values.field.custom
                height: visible ? implicitHeight : 0
                text: values.field.customTitle
                onTriggered: filters.addBare(values.field.key)
            }
        }
    }
}
