/*
 * Turns the state of the open store into what the security settings show, and carries out the key
 * actions started there. Free functions compute the row views from plain arguments, and the pane
 * models call them again on each read of a row property, so those values are not cached. A key
 * action started from a row asks the app lock first, then raises a flag for a confirmation or
 * sheet, and a later call reaches storeCare(). Answers that may come late are guarded with a
 * QPointer. Copying, printing and saving start from the same list of words.
 */
#include "Settings/SecurityPresenters.h"

#include "AppLock/AppLock.h"
#include "Settings/SettingsFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "core/PrivateFiles.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "recoveryprint/RecoveryPrint.h"
#include "store/crypto/RecoveryKey.h"
#include "theme/LanguageStore.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <cstring>

namespace rz {

namespace {

QString securityText(const std::string& text) {
    return QString::fromStdString(text);
}

// Forgets the secret put on the clipboard once its time is up, unless the
// user copied something else meanwhile. One per program: it must outlive
// the pane that copied.
class SecretClipboardWatch final : public QObject {
public:
    explicit SecretClipboardWatch(QObject* parent) : QObject(parent) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { forget(); });
    }

    // A second call replaces the remembered text and restarts the countdown, so one secret is
    // watched at a time: the newest, which is also the one that took the older one's place on the
    // clipboard.
    void hold(const QString& text, std::chrono::milliseconds after) {
        text_ = text;
        timer_.start(after);
    }

private:
    void forget() {
        auto* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        // The text is compared at the moment the time is up, since another program may have
        // replaced the clipboard without this class hearing of it.
        if (data && data->hasText() && data->text() == text_)
            clipboard->clear();
        text_.fill(QChar(u'\0'));
        text_.clear();
    }

    QTimer timer_;
    QString text_;
};

SecretClipboardWatch& secretClipboardWatch() {
    static QPointer<SecretClipboardWatch> watch;
    // The application object owns the watch and deletes it. The QPointer then turns null, so a
    // later call builds a new watch instead of returning a dangling reference.
    if (!watch)
        watch = new SecretClipboardWatch(QCoreApplication::instance());
    return *watch;
}

} // namespace

// ---- The security pane ----

SecurityRowsView securityRowsView(bool storeOpen, bool encrypted, bool bundleCopy,
                                  const QString& storeFolder, const QString& home) {
    SecurityRowsView view;
    // Both flags are needed, so a closed store can't count as encrypted whatever the second
    // argument says, and keysChangeable below inherits that.
    view.encrypted = storeOpen && encrypted;
    view.encryptionText = view.encrypted
                              ? securityText(L("On · AES-256, key in this computer's keyring"))
                              : securityText(L("Off: this store was made before encryption"));
    view.folderText =
        QString::fromStdString(Format::shownFolder(storeFolder.toStdString(), home.toStdString()));
    view.keysChangeable = view.encrypted && !bundleCopy;
    return view;
}

// The three signals match what view() reads from the model: the store, its folder and the bundle
// copy. If view() comes to read something else, its signal belongs in this list, or the rows go
// stale.
SecurityPaneModel::SecurityPaneModel(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::storeFolderChanged,
                      &AppModel::bundleCopyChanged},
                     parent) {}

QObject* SecurityPaneModel::lock() const {
    return lock_.data();
}

void SecurityPaneModel::setLock(QObject* lock) {
    // An object that is not an AppLock casts to null, which is stored like an unset lock and makes
    // appLock() fall back to the shared one.
    lock_ = qobject_cast<AppLock*>(lock);
    Q_EMIT lockChanged();
}

// The QPointer also turns null when a lock set from QML is destroyed, so the fallback covers that
// case as well as a lock that was not set.
AppLock* SecurityPaneModel::appLock() const {
    return lock_ ? lock_.data() : &AppLock::shared();
}

SecurityRowsView SecurityPaneModel::view() const {
    // Without a model the rows are those of a closed store, so the key actions are off.
    if (!model_)
        return securityRowsView(false, false, false, {}, QDir::homePath());
    const auto& store = model_->store();
    return securityRowsView(store != nullptr, store && store->isEncrypted(),
                            model_->bundleCopy().has_value(), model_->storeFolder(),
                            QDir::homePath());
}

void SecurityPaneModel::askForNewRecoveryKey() {
    if (!canMakeRecoveryKey())
        return;
    // The proof may arrive after the pane has closed. The QPointer lets the callback notice that
    // instead of writing into a deleted object.
    QPointer<SecurityPaneModel> self(this);
    appLock()->authenticate(securityText(L("make a new recovery key")), [self](bool proved) {
        if (!self || !proved)
            return;
        // A successful proof just opens the confirmation; the key is replaced in
        // makeNewRecoveryKey().
        self->confirming_ = true;
        Q_EMIT self->stateChanged();
    });
}

void SecurityPaneModel::dismissConfirmation() {
    if (!confirming_)
        return;
    confirming_ = false;
    Q_EMIT stateChanged();
}

void SecurityPaneModel::makeNewRecoveryKey() {
    // The confirmation closes whatever happens next, and the signal at the end reports it together
    // with the new words or the problem.
    confirming_ = false;
    // Asked again here because the store may have been closed or exchanged while the confirmation
    // was up.
    if (model_ && canMakeRecoveryKey()) {
        // There are three outcomes: an empty result leaves the words and the problem as they were,
        // a QString is the failure to show, and otherwise the value holds the new RecoveryKey.
        if (auto replaced = model_->storeCare().replaceRecoveryKey()) {
            if (const auto* failure = std::get_if<QString>(&*replaced)) {
                problem_ = *failure;
            } else {
                QStringList words;
                for (const auto& word : std::get<RecoveryKey>(*replaced).words())
                    words.append(QString::fromStdString(word));
                newWords_ = words;
                // A failure from an earlier try must not stay beside the new words.
                problem_.clear();
            }
        }
    }
    Q_EMIT stateChanged();
}

void SecurityPaneModel::wordsWrittenDown() {
    newWords_.clear();
    Q_EMIT stateChanged();
}

void SecurityPaneModel::showStoreFolder() {
    if (model_)
        model_->settingsPane().showStoreInFinder();
}

// ---- The store-key rows ----

StoreKeyRowsView storeKeyRowsView(const std::optional<KeyRotationStatus>& status,
                                  bool keysChangeable) {
    StoreKeyRowsView view;
    if (status) {
        // The order decides which state wins: a problem is shown even if the status also says
        // finished, and progress is what remains. Without a status the state stays empty and the
        // defaults stand.
        if (status->problem) {
            view.state = QStringLiteral("problem");
            view.problem = *status->problem;
        } else if (status->finished) {
            view.state = QStringLiteral("finished");
            view.othersNeedWords = status->othersNeedWords;
        } else {
            view.state = QStringLiteral("progress");
            view.running = true;
            view.progressValue = static_cast<double>(status->done);
            // The total is kept at 1 or more so that a progress bar has a real range before the
            // files are counted: 0 done of 0 becomes 0 of 1, while 30 of 120 passes through
            // unchanged.
            view.progressTotal = status->total < 1 ? 1.0 : static_cast<double>(status->total);
            view.progressText =
                status->total == 0
                    ? securityText(L("Re-encrypting…"))
                    : securityText(L("Re-encrypting: %@ of %@ files. Keep working; if Rizozazez "
                                     "Zudur quits, it carries on next time.",
                                     {Format::count(status->done), Format::count(status->total)}));
        }
    }
    // Worked out last because it depends on running. A finished or failed rotation doesn't block a
    // new one; one in progress does.
    view.canRotate = keysChangeable && !view.running;
    return view;
}

// The rotation's progress comes from the store care facet's signal, while the other two cover what
// decides whether the key may be changed.
StoreKeyRowsModel::StoreKeyRowsModel(QObject* parent)
    : ModelPresenter({&StoreCareFacet::keyRotationChanged, &AppModel::storeChanged,
                      &AppModel::bundleCopyChanged},
                     parent) {}

QObject* StoreKeyRowsModel::lock() const {
    return lock_.data();
}

void StoreKeyRowsModel::setLock(QObject* lock) {
    lock_ = qobject_cast<AppLock*>(lock);
    Q_EMIT lockChanged();
}

StoreKeyRowsView StoreKeyRowsModel::view() const {
    if (!model_)
        return storeKeyRowsView(std::nullopt, false);
    const auto& store = model_->store();
    // The same condition that securityRowsView() uses for keysChangeable; the two have to stay
    // alike, or the panes disagree about which stores allow key changes.
    const bool changeable = store && store->isEncrypted() && !model_->bundleCopy();
    return storeKeyRowsView(model_->storeCare().keyRotation(), changeable);
}

void StoreKeyRowsModel::setAsking(bool asking) {
    // Returning on an equal value keeps a QML binding that writes the property back from
    // signalling in a loop.
    if (asking_ == asking)
        return;
    asking_ = asking;
    Q_EMIT askingChanged();
}

void StoreKeyRowsModel::askToRotate() {
    if (!canRotate())
        return;
    QPointer<StoreKeyRowsModel> self(this);
    // As in SecurityPaneModel, a missing or destroyed lock is replaced by the shared one.
    AppLock* lock = lock_ ? lock_.data() : &AppLock::shared();
    lock->authenticate(securityText(L("rotate the store key")), [self](bool proved) {
        if (self && proved)
            self->setAsking(true);
    });
}

void StoreKeyRowsModel::retry() {
    if (model_)
        model_->storeCare().resumeKeyRotation();
}

// ---- The rotate-store-key sheet ----

bool enoughRecoveryWords(const QString& typed) {
    // Empty parts are skipped, so leading, trailing and doubled white space add nothing: " a  b "
    // counts as 2. More than 24 pieces also pass, and 24 words joined by commas alone count as 1.
    return typed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size() >= 24;
}

RotateStoreKeyForm::RotateStoreKeyForm(QObject* parent) : ModelPresenter({}, parent) {
    // Words that do not read as a recovery key are said again in the
    // language and digits of the moment; a refusal of the store stays as said.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, [this] {
        // With no problem shown there is nothing to word again, and while an answer is awaited
        // that answer will set the text.
        if (problem_.isEmpty() || working_)
            return;
        if (const auto problem = StoreCareFacet::recoveryWordsProblem(words_);
            problem && *problem != problem_) {
            problem_ = *problem;
            Q_EMIT formChanged();
        }
    });
}

void RotateStoreKeyForm::setWords(const QString& words) {
    if (words_ == words)
        return;
    // The last problem stays visible while the words are edited; the next answer to rotate()
    // replaces it.
    words_ = words;
    Q_EMIT formChanged();
}

void RotateStoreKeyForm::rotate() {
    if (!canRotate() || !model_)
        return;
    // Set before the call below, so that an answer given at once can clear it, and so that
    // canRotate() refuses a second press while the first is awaited.
    working_ = true;
    Q_EMIT formChanged();
    QPointer<RotateStoreKeyForm> self(this);
    // The sheet may be gone by the answer: the rotation still starts.
    model_->storeCare().rotateStoreKey(words_, [self](std::optional<QString> answer) {
        if (!self)
            return;
        self->working_ = false;
        // No answer text means the rotation was accepted, which also empties an earlier problem.
        // formChanged goes out before started, so the form is up to date when the sheet is told to
        // close.
        self->problem_ = answer.value_or(QString());
        Q_EMIT self->formChanged();
        if (!answer)
            Q_EMIT self->started();
    });
}

// ---- Recovery words on the clipboard and in a file ----

void copySecretText(const QString& text, std::chrono::milliseconds clearAfter) {
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    // Clipboard managers that honour it keep no history of this entry.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of the QMimeData, so it must not be deleted or used here
    // afterwards.
    clipboard->setMimeData(data);
    secretClipboardWatch().hold(text, clearAfter);
}

QString recoveryWordsGrid(const QStringList& words) {
    QString grid;
    constexpr int rows = 6;
    for (int row = 0; row < rows; ++row) {
        QString line;
        for (int column = 0; column < 4; ++column) {
            // Numbers run down the columns: row 0 holds indexes 0, 6, 12 and 18, shown as words 1,
            // 7, 13 and 19. A short list leaves cells out, and words past the 24th are not shown.
            const int index = column * rows + row;
            if (index >= words.size())
                continue;
            const QString cell = QStringLiteral("%1. %2").arg(index + 1, 2).arg(words[index]);
            // Cells are padded to 16 characters so the columns line up in a monospaced font; the
            // last column needs no padding.
            line += column < 3 ? cell.leftJustified(16) : cell;
        }
        // The numbers are padded to two places, so the first column, 1 to 6, starts with a space
        // in each row. Trimming takes the same one space from them and keeps the columns aligned.
        // Rows without words add no line.
        grid += line.trimmed().isEmpty() ? QString() : line.trimmed() + QLatin1Char('\n');
    }
    return grid;
}

QString recoveryWordsFileText(const QStringList& words) {
    QString text;
    // Unlike the grid, this has no limit of 24; it writes as many lines as there are words, and an
    // empty list gives an empty text.
    for (qsizetype i = 0; i < words.size(); ++i)
        text += QStringLiteral("%1. %2\n").arg(i + 1).arg(words[i]);
    return text;
}

QString recoveryWordsPrintText(const QStringList& words) {
    // The key's own grid, so that paper and screen number the words alike.
    QString grid;
    // Words that don't parse as a recovery key throw here, and the page is then laid out by
    // recoveryWordsGrid() instead of not being printed.
    try {
        grid = QString::fromStdString(
            RecoveryKey::fromTyped(words.join(QLatin1Char(' ')).toStdString()).grid());
    } catch (const std::exception&) {
        grid = recoveryWordsGrid(words);
    }
    return securityText(L("Rizozazez Zudur recovery key")) + QStringLiteral("\n\n") + grid +
           QStringLiteral("\n\n") +
           securityText(L("Keep this page safe. Anyone with these words and your store can open it."));
}

QUrl RecoveryWordsActions::suggestedFolder() const {
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl RecoveryWordsActions::suggestedFile() const {
    return QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("Rizozazez Zudur recovery key.txt")));
}

void RecoveryWordsActions::copy(const QStringList& words) {
    // Copied as one line with single spaces and without numbers, so it can be pasted where words
    // are typed. The default delay of one minute applies.
    copySecretText(words.join(QLatin1Char(' ')));
}

void RecoveryWordsActions::print(const QStringList& words) {
    printMonospacedTextWithDialog(recoveryWordsPrintText(words), 13);
}

bool RecoveryWordsActions::save(const QStringList& words, const QUrl& file) {
    // A URL that is not a local file is used as its plain text, so a bare path still works. An
    // empty URL gives an empty path and returns false without touching problem_.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty())
        return false;
    // The result is 0 on success and otherwise an error number, which strerror turns into the
    // reason shown.
    const int failure = PrivateFiles::replace(std::filesystem::path(path.toStdString()),
                                              recoveryWordsFileText(words).toStdString());
    const QString problem =
        failure == 0 ? QString()
                     : securityText(L("The words couldn't be saved: %@.",
                                      {std::string(std::strerror(failure))}));
    // A successful save gives an empty text, so it also clears the message of an earlier failure;
    // the signal goes out just when the text differs.
    if (problem != problem_) {
        problem_ = problem;
        Q_EMIT problemChanged();
    }
    return failure == 0;
}

} // namespace rz
