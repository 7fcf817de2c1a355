import QtQml

// The entries of a menu in their order, for DeferredMenuEntries.
QtObject {
    default property list<QtObject> entries
}
