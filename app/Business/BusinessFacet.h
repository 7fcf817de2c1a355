#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "ledger/Entities.h"
#include "records/AnnotationRecord.h"
#include "records/EntityRecord.h"
#include "store/Profile.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rz {

// The businesses section of the model: the store's businesses, their
// lifecycle and the switcher's list, moving a document to another business,
// received bundles' copies, how this computer opens the store, and the notes
// left on documents.
class BusinessFacet : public ModelFacet {
    Q_OBJECT

public:
    using NoteCounts = std::map<QString, std::int64_t>;

    explicit BusinessFacet(AppModel& model);

    // The model's businesses section, for whoever holds only the model.
    static BusinessFacet& of(const AppModel& model);

    RZ_OBSERVED(QString, openingBundle, setOpeningBundle, {})
    // Per document id, how many notes of the other party are unresolved:
    // the accountant's under the owner profile, the owner's under an
    // accountant's. Empty without a store or when they cannot be read.
    RZ_OBSERVED(NoteCounts, openNotes, setOpenNotes, {})

public:
    // ---- Businesses: lifecycle, moving, switcher ----
    // The store's businesses that are not deleted, oldest first; empty
    // without a store or when they cannot be read. Read afresh each time.
    std::vector<EntityRecord> businesses() const;
    // Those of `businesses()` that are not archived, and those that are.
    std::vector<EntityRecord> liveBusinesses() const;
    std::vector<EntityRecord> archivedBusinesses() const;
    // The businesses the switcher offers, in the store's order: those not
    // archived and the active one even when archived; empty without a store.
    std::vector<EntityRecord> switcherBusinesses() const;

    // What the new-business sheet sends.
    struct NewBusinessForm {
        QString name;
        QString country;
        QString currency;
        bool vatRegistered = true;
        QString vatNumber;
    };
    // Adds a business to the open store (starting categories in the
    // interface language, January as the fiscal year's start) and makes it
    // the active one. Answers nothing on success, else the sentence for the
    // sheet; nothing is written then.
    std::optional<QString> addBusiness(const NewBusinessForm& form);

    // Archives or unarchives the business `id`; only the owner of an ordinary
    // store does. Archiving the active business switches to another live one.
    // A refusal goes to `blocked`; success restarts the watchers and toasts.
    Q_INVOKABLE void setArchived(const QString& id, bool archived);
    // Deletes the business `id` once `typedName` (blanks trimmed at both ends)
    // is its exact name and nothing binding was done in it: its mailboxes'
    // secrets go from the keyring, its files to the store's trash. Answers
    // nothing on success, else the sentence for the delete sheet.
    std::optional<QString> deleteBusiness(const QString& id, const QString& typedName);
    // Whether the accountant may close and reopen the active business's
    // periods; through the edit gate.
    void setAccountantMayClose(bool mayClose);

    // Files the document under another business, through the edit gate; it
    // arrives there in review (an approved one stays here as a void). A
    // closed period's refusal offers to reopen it.
    void moveDocument(const QString& documentID, const QString& businessID);
    // The same document in the store's other businesses, oldest first; empty
    // with a single business, without a store or when it cannot be read.
    std::vector<Entities::AlsoIn> alsoIn(const QString& documentID) const;

private:
    // After a business's sources changed state: folder watchers, then mail.
    void restartBusinessWatchers();
    // (end of businesses)

public:
    // ---- Received copies, profile of this computer, notes ----
    // Opens a received bundle (a ZIP part or an unpacked folder) as a
    // read-only copy under the accountant's name, trimmed of spaces and tabs
    // and remembered for the next time. Returns at once: the copy is built on
    // the worker pool under a busy entry, then attached in place of the open
    // store and confirmed in `toast`; a bundle that does not open becomes the
    // blocking report and the open store stays.
    void openBundle(const std::filesystem::path& bundle, const QString& accountant);
    // Lets go of the open read-only copy, deletes it with its key, and goes
    // back to the store this computer used last (or the setup assistant).
    // Nothing when no copy is open.
    Q_INVOKABLE void closeBundle();
    // Saves the open store's notes as a notes file where the user chooses
    // (through `chooseNotesSavePlace`); "No notes yet…" when there are none,
    // nothing when the choice is cancelled.
    Q_INVOKABLE void saveNotesForOwner();
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName)>
        chooseNotesSavePlace;
    // The accountant's name last typed when opening a bundle on this
    // computer; none when there is none.
    std::optional<QString> lastAccountantName() const;
    // Records a new accountant contact for the active business (name and
    // address trimmed of spaces and tabs) and points the business at it; the
    // contacts recorded before stay. Nothing without an active business; a
    // failed write goes to `errorMessage`.
    void addAccountant(const QString& name, const QString& email);
    // The name this computer writes on notes: the accountant's, else the
    // active business's, else "Owner" (stored as written, never translated).
    QString authorName() const;
    // Whether the open store was made on this computer (and is no received
    // copy): its profile is then the owner's for good.
    bool storeMadeHere() const;
    // Switches how this computer opens the store, proved by the store's
    // recovery key as typed (the words are never logged or kept). None on
    // success, with the watchers following the new profile and a toast;
    // otherwise the sentence to show, and nothing changed.
    std::optional<QString> changeProfile(const Profile& profile, const QString& words);
    // The document's notes, oldest first; empty without a store or when they
    // cannot be read.
    std::vector<AnnotationRecord> notes(const QString& documentID) const;
    // Adds a note under this computer's name and role (the edit gate is not
    // asked: notes are written in received copies and archived businesses
    // too); a blank note stores nothing. Reloads either way.
    void addNote(const QString& documentID, const QString& text);
    // Marks a note resolved or open again, whoever wrote it; reloads.
    void setNoteResolved(const QString& noteID, bool resolved);
    // (end of received copies, profile and notes)
};

} // namespace rz
