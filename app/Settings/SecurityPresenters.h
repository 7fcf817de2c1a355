#pragma once

#include "model/ModelTypes.h"
#include "theme/ModelPresenter.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <optional>

namespace rz {

class AppLock;

// ---- The security pane ----

// What the encryption and folder rows say.
struct SecurityRowsView {
    // The store is open and seals its files and database with a store key.
    bool encrypted = false;
    QString encryptionText;
    // The store folder with the home folder written "~", or "—".
    QString folderText;
    // Key changes need an open, encrypted store of one's own (not a copy
    // received in a bundle).
    bool keysChangeable = false;
    bool operator==(const SecurityRowsView&) const = default;
};

SecurityRowsView securityRowsView(bool storeOpen, bool encrypted, bool bundleCopy,
                                  const QString& storeFolder, const QString& home);

// The security pane's state: `SecurityPaneModel { model; lock }`. A new
// recovery key is made only after the user proved who they are and then
// confirmed; its words are kept here only while shown, never written down.
class SecurityPaneModel : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QObject* lock READ lock WRITE setLock NOTIFY lockChanged)
    Q_PROPERTY(bool encrypted READ encrypted NOTIFY changed)
    Q_PROPERTY(QString encryptionText READ encryptionText NOTIFY changed)
    Q_PROPERTY(QString folderText READ folderText NOTIFY changed)
    Q_PROPERTY(bool canMakeRecoveryKey READ canMakeRecoveryKey NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(QStringList newWords READ newWords NOTIFY stateChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY stateChanged)

public:
    explicit SecurityPaneModel(QObject* parent = nullptr);

    QObject* lock() const;
    void setLock(QObject* lock);
    bool encrypted() const { return view().encrypted; }
    QString encryptionText() const { return view().encryptionText; }
    QString folderText() const { return view().folderText; }
    bool canMakeRecoveryKey() const { return view().keysChangeable; }
    bool confirming() const { return confirming_; }
    QStringList newWords() const { return newWords_; }
    QString problem() const { return problem_; }

    // Asks the app lock who is there; on success shows the confirmation.
    Q_INVOKABLE void askForNewRecoveryKey();
    // The confirmation closed without its action.
    Q_INVOKABLE void dismissConfirmation();
    // The confirmation's action: replaces the recovery key and shows the
    // new words, or the failure under the row.
    Q_INVOKABLE void makeNewRecoveryKey();
    // "I've written them down": the words go for good.
    Q_INVOKABLE void wordsWrittenDown();
    // Shows the store's folder in the file manager.
    Q_INVOKABLE void showStoreFolder();

Q_SIGNALS:
    void lockChanged();
    void stateChanged();

private:
    SecurityRowsView view() const;
    AppLock* appLock() const;

    QPointer<AppLock> lock_;
    bool confirming_ = false;
    QStringList newWords_;
    QString problem_;
};

// ---- The store-key rows ----

// What the rows under "Store key" show.
struct StoreKeyRowsView {
    // "", "progress", "finished" or "problem".
    QString state;
    bool running = false;
    bool canRotate = false;
    // The finished rotation left other computers to the recovery words.
    bool othersNeedWords = false;
    QString problem;
    double progressValue = 0;
    double progressTotal = 1;
    QString progressText;
    bool operator==(const StoreKeyRowsView&) const = default;
};

StoreKeyRowsView storeKeyRowsView(const std::optional<KeyRotationStatus>& status,
                                  bool keysChangeable);

// `StoreKeyRowsModel { model; lock }`: the rotation's status as the rows
// show it, the sheet's asking flag and the retry.
class StoreKeyRowsModel : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QObject* lock READ lock WRITE setLock NOTIFY lockChanged)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool canRotate READ canRotate NOTIFY changed)
    Q_PROPERTY(bool othersNeedWords READ othersNeedWords NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY changed)
    Q_PROPERTY(double progressTotal READ progressTotal NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    // The rotate sheet is up.
    Q_PROPERTY(bool asking READ asking WRITE setAsking NOTIFY askingChanged)

public:
    explicit StoreKeyRowsModel(QObject* parent = nullptr);

    QObject* lock() const;
    void setLock(QObject* lock);
    QString state() const { return view().state; }
    bool running() const { return view().running; }
    bool canRotate() const { return view().canRotate; }
    bool othersNeedWords() const { return view().othersNeedWords; }
    QString problem() const { return view().problem; }
    double progressValue() const { return view().progressValue; }
    double progressTotal() const { return view().progressTotal; }
    QString progressText() const { return view().progressText; }
    bool asking() const { return asking_; }
    void setAsking(bool asking);

    // Asks the app lock who is there; on success opens the sheet.
    Q_INVOKABLE void askToRotate();
    // Takes the pending rotation up again after a problem.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void lockChanged();
    void askingChanged();

private:
    StoreKeyRowsView view() const;

    QPointer<AppLock> lock_;
    bool asking_ = false;
};

// ---- The rotate-store-key sheet ----

// At least 24 pieces between white space (commas and hyphens don't split:
// the words' own parser judges those).
bool enoughRecoveryWords(const QString& typed);

// `RotateStoreKeyForm { model }`: the typed words, the model's answer and
// whether it is awaited. `started` tells the sheet to close.
class RotateStoreKeyForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString words READ words WRITE setWords NOTIFY formChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY formChanged)
    Q_PROPERTY(bool working READ working NOTIFY formChanged)
    Q_PROPERTY(bool canRotate READ canRotate NOTIFY formChanged)

public:
    explicit RotateStoreKeyForm(QObject* parent = nullptr);

    QString words() const { return words_; }
    void setWords(const QString& words);
    QString problem() const { return problem_; }
    bool working() const { return working_; }
    bool canRotate() const { return !working_ && enoughRecoveryWords(words_); }

    // Hands the words to the model; its answer comes later.
    Q_INVOKABLE void rotate();

Q_SIGNALS:
    void formChanged();
    void started();

private:
    QString words_;
    QString problem_;
    bool working_ = false;
};

// ---- Recovery words on the clipboard and in a file ----

// Puts `text` on the clipboard marked as a secret for clipboard managers,
// and takes it off again after `clearAfter` when the clipboard still holds
// it then (something copied since stays).
void copySecretText(const QString& text,
                    std::chrono::milliseconds clearAfter = std::chrono::minutes(1));

// The words numbered down four columns of six, as written on paper.
QString recoveryWordsGrid(const QStringList& words);

// The text file of the words: "1. word" to "24. word", one a line, ending
// with a line feed.
QString recoveryWordsFileText(const QStringList& words);
// The printed page: its title, the numbered grid and the warning line.
QString recoveryWordsPrintText(const QStringList& words);

// `RecoveryWordsActions {}`: copy, print and save for the words view.
class RecoveryWordsActions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // Where the save panel opens, and the file it offers there:
    // "Rizozazez Zudur recovery key.txt" in the home folder.
    Q_PROPERTY(QUrl suggestedFolder READ suggestedFolder CONSTANT)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile CONSTANT)

public:
    explicit RecoveryWordsActions(QObject* parent = nullptr) : QObject(parent) {}

    QUrl suggestedFolder() const;
    QUrl suggestedFile() const;

    QString problem() const { return problem_; }

    Q_INVOKABLE void copy(const QStringList& words);
    // Shows the print dialog and prints the page of the words.
    Q_INVOKABLE void print(const QStringList& words);
    // Writes the words' text file in place of the chosen file, readable by
    // this user alone; false with `problem` set when it could not be written.
    Q_INVOKABLE bool save(const QStringList& words, const QUrl& file);

Q_SIGNALS:
    void problemChanged();

private:
    QString problem_;
};

} // namespace rz
