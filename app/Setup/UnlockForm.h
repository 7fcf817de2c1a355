#pragma once

#include "model/Worded.h"
#include "store/Profile.h"
#include "theme/ModelPresenter.h"

#include <QString>

namespace rz {

namespace unlock_form {

// The pieces of the typed words, split at spaces, tabs and line breaks.
// Commas and hyphens join: the words are split there only when read.
int pieceCount(const QString& words);
// "Unlock" can be pressed: at least 24 pieces, and a name for the
// accountant (spaces and tabs alone are no name).
bool canUnlock(const QString& words, bool asAccountant, const QString& name);
// The owner, or the accountant under the name trimmed of spaces and tabs.
Profile profile(bool asAccountant, const QString& name);
// "Unlock · " and the folder, the home folder shown as "~", the path kept
// left to right in right-to-left text.
QString kicker(const QString& folder, const QString& home);

} // namespace unlock_form

// The unlock view's state for QML, as `UnlockForm { model; folder }`. The
// typed words stay in the view's editor: they only pass through here on
// their way to the model, and are never kept.
class UnlockForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString kicker READ kicker NOTIFY folderChanged)
    // The caption in two pieces for the view: the words before the folder,
    // and the folder as shown, drawn apart so it reads left to right as
    // written in every language.
    Q_PROPERTY(QString kickerLead READ kickerLead NOTIFY folderChanged)
    Q_PROPERTY(QString shownFolder READ shownFolder NOTIFY folderChanged)
    // The last attempt's failure; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY attemptChanged)
    // An attempt is under way: the key is being derived from the words.
    Q_PROPERTY(bool unlocking READ unlocking NOTIFY attemptChanged)

public:
    explicit UnlockForm(QObject* parent = nullptr);

    QString folder() const { return folder_; }
    void setFolder(const QString& folder);
    QString kicker() const;
    QString kickerLead() const;
    QString shownFolder() const;
    QString error() const { return QString::fromStdString(error_.text()); }
    bool unlocking() const { return unlocking_; }

    Q_INVOKABLE bool canUnlock(const QString& words, bool asAccountant, const QString& name) const;
    // Opens the store with the words as typed; nothing while an attempt is
    // under way or the words cannot be sent.
    Q_INVOKABLE void unlock(const QString& words, bool asAccountant, const QString& name);
    // Hands the window to the setup assistant; the locked folder is left
    // as it is.
    Q_INVOKABLE void setUpNewBusiness();
    // Opens the sample business; its failure shows as the model's error.
    Q_INVOKABLE void openSample();

Q_SIGNALS:
    void folderChanged();
    void attemptChanged();

protected:
    // The failure shown stays on screen: a change of language or digits
    // words it anew, as it does the folder's caption.
    void modelUpdated() override;

private:
    QString folder_;
    Worded error_;
    bool unlocking_ = false;
};

} // namespace rz
