/*
 * Reads and writes notes through an Annotations object made for each call on the open store.
 * Without a store, reading gives an empty list and writing does nothing. Both writers end in
 * reload(), whether or not the store took the change.
 */
#include "model/AppModel.h"
#include "store/Annotations.h"

namespace rz {

std::vector<AnnotationRecord> AppModel::notes(const QString& documentID) const {
    if (!store_) {
        return {};
    }
    try {
        return Annotations(*store_).notes(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

void AppModel::addNote(const QString& documentID, const QString& text) {
    if (!store_) {
        return;
    }
    // Role and author name both come from the current profile, so the two agree on who is writing.
    const auto role = profile_.isAccountant() ? AnnotationRecord::Role::accountant
                                              : AnnotationRecord::Role::owner;
    try {
        Annotations(*store_).add(documentID.toStdString(), text.toStdString(),
                                 authorName().toStdString(), role, services_.clock->now());
    } catch (const std::exception&) {
        // The reload below shows what the store holds.
    }
    reload();
}

void AppModel::setNoteResolved(const QString& noteID, bool resolved) {
    if (!store_) {
        return;
    }
    try {
        Annotations(*store_).setResolved(noteID.toStdString(), resolved);
    } catch (const std::exception&) {
        // The reload below shows what the store holds.
    }
    reload();
}

} // namespace rz
