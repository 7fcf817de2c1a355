#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/ReviewItem.h"
#include "records/DocumentRecord.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <string>
#include <vector>

namespace rz {

namespace detail_actions {

// What the actions bar depends on of the shown document.
struct Subject {
    DocumentRecord::Status status = DocumentRecord::Status::needsReview;
    bool frozen = false;
    bool possibleDuplicate = false;
    bool hasOriginal = false;
};

Subject subjectOf(const ReviewItem& item);

// The document of that id as the pane shows it: in the review queue, else in
// the library; none when neither lists it.
const ReviewItem* shownItem(const AppModel& model, const QString& documentID);

// The review buttons shown, each as a whole.
struct Buttons {
    bool approve = false;
    bool edit = false;
    bool reject = false;
    bool operator==(const Buttons&) const = default;
};
Buttons buttons(const Subject& subject);

// The pane's single keys for the document, as key sequences this desktop
// reads ("A", "Ctrl+Return", "Space", "Down"), in the order of the keyboard
// map. They are live only while the model's letters are (no field edited, no
// search focused, no picker, reject sheet or Quick Look open).
std::vector<std::string> keys(const Subject& subject);

// The one-line keyboard hint under or beside the buttons.
std::string hint(const Subject& subject);

// How the bar lays its three parts out in `available` width, the first that
// fits: 1, the buttons, the links and the hint on one row; 2, the buttons
// above the links and the hint; 3, each on a row of its own. A width of 0
// is a part not shown.
int arrangement(double available, double buttons, double links, double hint);

} // namespace detail_actions

// The detail pane's actions bar for QML, as `DetailActions { model;
// documentID }`: which review buttons show, the keys live right now and the
// hint, and the actions, each one model operation with the document's id.
// Each value is told only when it changed (a repeater makes the key
// shortcuts again when told).
// Editing and the page column belong to the pane: their keys are handed back
// as `editPressed` and `pagePressed`.
class DetailActionsPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    RZ_TOLD(bool, found)
    RZ_TOLD(bool, showsApprove)
    RZ_TOLD(bool, showsEdit)
    RZ_TOLD(bool, showsReject)
    // The model's editing mode: the Edit button reads Done.
    RZ_TOLD(bool, editing)
    RZ_TOLD(bool, lettersActive)
    // [{key, sequences}]: the keys live now; none while letters are off.
    RZ_TOLD(QVariantList, keys)
    RZ_TOLD(QString, hint)

public:
    explicit DetailActionsPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);


    // Ends the editing mode, then approves.
    Q_INVOKABLE void approve();
    // Opens the reject sheet for the document.
    Q_INVOKABLE void reject();
    Q_INVOKABLE void notADocument();
    // Runs what a live key does; a key not live now does nothing.
    Q_INVOKABLE void press(const QString& key);
    Q_INVOKABLE int arrangement(double available, double buttons, double links,
                                double hint) const {
        return detail_actions::arrangement(available, buttons, links, hint);
    }

Q_SIGNALS:
    void documentIDChanged();
    void editPressed();
    void pagePressed();

private:
    void modelUpdated() override;
    const ReviewItem* item() const;
    bool showsApproveNow() const;
    bool showsEditNow() const;
    bool showsRejectNow() const;
    QVariantList keysNow() const;
    QString hintNow() const;

    QString documentID_;
};

} // namespace rz
