/*
 * Turns what is typed in the unlock view into one unlock request to the model, and words the
 * folder caption around it. The free functions hold the rules for words, name and caption and keep
 * no state, and the class adds the folder, the last failure and the flag for a running attempt. An
 * attempt passes the same check that enables the button, goes to the model, and comes back through
 * a callback that stores the outcome and tells QML.
 */
#include "Setup/UnlockForm.h"

#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

#include <QDir>

namespace rz {

namespace unlock_form {

namespace {

// Narrower than the isSpace() test in pieceCount: a line break inside or around a name is not a
// blank here and stays in it.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Moves two ends inwards and copies what lies between. For a space, "Ana", a space and a tab,
// first stops at 1 and last at 4, so mid(1, 3) gives "Ana". With blanks alone, first runs up to
// last and the result is empty, which canUnlock takes as no name.
QString trimmedOfBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first])) {
        ++first;
    }
    while (last > first && isBlank(text[last - 1])) {
        --last;
    }
    return text.mid(first, last - first);
}

} // namespace

int pieceCount(const QString& words) {
    int pieces = 0;
    bool inPiece = false;
    // Counts where a piece begins, not the gaps, so doubled, leading and trailing spaces add
    // nothing: "one  two,three " gives 2.
    for (const QChar c : words) {
        if (c.isSpace()) {
            inPiece = false;
        } else if (!inPiece) {
            inPiece = true;
            ++pieces;
        }
    }
    return pieces;
}

bool canUnlock(const QString& words, bool asAccountant, const QString& name) {
    return pieceCount(words) >= 24 && (!asAccountant || !trimmedOfBlanks(name).isEmpty());
}

Profile profile(bool asAccountant, const QString& name) {
    return asAccountant ? Profile::accountant(trimmedOfBlanks(name).toStdString())
                        : Profile::owner();
}

QString kicker(const QString& folder, const QString& home) {
    // A path reads left to right in every language.
    const std::string shown =
        "\u2066" + Format::shownFolder(folder.toStdString(), home.toStdString()) + "\u2069";
    return QString::fromStdString(
        L("Unlock · %@", {shown}, "Caption of the unlock view; %@ is the store's folder."));
}

} // namespace unlock_form

UnlockForm::UnlockForm(QObject* parent) : ModelPresenter({}, parent) {}

void UnlockForm::setFolder(const QString& folder) {
    if (folder == folder_) {
        return;
    }
    folder_ = folder;
    Q_EMIT folderChanged();
}

QString UnlockForm::kicker() const {
    return unlock_form::kicker(folder_, QDir::homePath());
}

QString UnlockForm::kickerLead() const {
    // Uses the same key and note as the full caption, so both take one translation. Trimming both
    // ends removes the space left beside the absent folder, wherever a translation puts it.
    return QString::fromStdString(L("Unlock · %@", {std::string()},
                                    "Caption of the unlock view; %@ is the store's folder."))
        .trimmed();
}

QString UnlockForm::shownFolder() const {
    return QString::fromStdString(
        Format::shownFolder(folder_.toStdString(), QDir::homePath().toStdString()));
}

bool UnlockForm::canUnlock(const QString& words, bool asAccountant, const QString& name) const {
    return unlock_form::canUnlock(words, asAccountant, name);
}

void UnlockForm::unlock(const QString& words, bool asAccountant, const QString& name) {
    // Checked again here because a call from QML need not have asked canUnlock first; the flag
    // keeps a second press from starting a second attempt.
    if (!model_ || unlocking_ || !unlock_form::canUnlock(words, asAccountant, name)) {
        return;
    }
    unlocking_ = true;
    Q_EMIT attemptChanged();
    // The answer may come after the view has closed, so the callback holds a guarded pointer and
    // drops the answer once the form is gone.
    QPointer<UnlockForm> form(this);
    model_->unlock(folder_, words, unlock_form::profile(asAccountant, name),
                   [form](std::optional<Worded> failure) {
                       if (!form) {
                           return;
                       }
                       form->unlocking_ = false;
                       // No failure stores an empty Worded, which clears the message of an earlier
                       // attempt. Until then the earlier message stays.
                       form->error_ = failure.value_or(Worded());
                       Q_EMIT form->attemptChanged();
                   });
}

void UnlockForm::modelUpdated() {
    ModelPresenter::modelUpdated();
    Q_EMIT folderChanged();
    Q_EMIT attemptChanged();
}

void UnlockForm::setUpNewBusiness() {
    if (model_) {
        model_->setLaunch(Launch::setup());
    }
}

void UnlockForm::openSample() {
    if (model_) {
        model_->openSample(false);
    }
}

} // namespace rz
