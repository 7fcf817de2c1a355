/*
 * Reads and writes the notes on documents through an Annotations object made on the open store for
 * each call. Both writes swallow a failure and then reload, so they give the caller no sign of
 * whether the note was stored.
 */
#include "Business/BusinessFacet.h"
#include "model/AppModel.h"
#include "store/Annotations.h"

namespace rz {

std::vector<AnnotationRecord> BusinessFacet::notes(const QString& documentID) const {
    if (!model().store()) {
        return {};
    }
    try {
        return Annotations(*model().store()).notes(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

void BusinessFacet::addNote(const QString& documentID, const QString& text) {
    if (!model().store()) {
        return;
    }
    // The role and authorName() both test the same profile, so the name and the role on one note
    // agree.
    const auto role = model().profile().isAccountant() ? AnnotationRecord::Role::accountant
                                                       : AnnotationRecord::Role::owner;
    try {
        Annotations(*model().store())
            .add(documentID.toStdString(), text.toStdString(), authorName().toStdString(), role,
                 model().services().clock->now());
    } catch (const std::exception&) {
        // The reload below shows what the store holds.
    }
    model().reload();
}

void BusinessFacet::setNoteResolved(const QString& noteID, bool resolved) {
    if (!model().store()) {
        return;
    }
    try {
        Annotations(*model().store()).setResolved(noteID.toStdString(), resolved);
    } catch (const std::exception&) {
        // The reload below shows what the store holds.
    }
    model().reload();
}

} // namespace rz
