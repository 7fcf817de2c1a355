import QtQuick
import QtQuick.Layouts

// A column, standing in a layout, for rows a Repeater makes and frees: a
// layout of Qt 6.4 may keep a child a Repeater frees inside it and lay the
// freed item out on its next polish, which closes the program; a column lets
// its rows go at once. It fills the layout's width, and its rows take its
// width. The least height keeps it in the layout before it has any size: a
// layout leaves out a child of no size at all, and rows as wide as a column
// of no width give it none.
Column {
    Layout.fillWidth: true
    Layout.minimumHeight: 1
}
