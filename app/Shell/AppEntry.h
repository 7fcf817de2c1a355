#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace rz {

class AppModel;
class LanguageStore;
class MenuActions;

// What the windows ask of the program as a whole, for QML as `Entry`: the
// app lock's state (written from outside), the month names, the main
// window's first-appearance steps, "Open Store…" and the requests that open
// a document window or the settings window.
class AppEntry : public QObject {
    Q_OBJECT
    // Whether the application is locked now: the settings and document
    // windows show the compact lock screen while it is.
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    // The twelve month names in the interface language, January first.
    Q_PROPERTY(QStringList monthNames READ monthNames NOTIFY monthNamesChanged)
    // While the open-on-launch step waits for the main window's frame, and
    // while it opens the store (at the first start, until the window has
    // made what the store shows): the window shows its frame, and no "no
    // store" page, until the store is attached or what stopped it shows.
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    // From the main window's loading at the program's start (or else its
    // first showing) until its first frame is drawn: the layers that frame
    // does not show (the overlays and the sheets) are made after it, and
    // before the store opens. Never set again once over.
    Q_PROPERTY(bool deferring READ deferring NOTIFY deferringChanged)
    // While a main window makes its content in turns at the start (its
    // layers, the section's screen, the selected document's pane), as the
    // window tells with `tellMaking`: the store opens once the layers are
    // made, and `starting` ends once the content is whole.
    Q_PROPERTY(bool making READ making NOTIFY makingChanged)
    // From the main window's first showing at the program's start until that
    // start has ended: what the window makes meanwhile may be made over
    // several turns of the event loop. A window shown again later makes its
    // content at once.
    Q_PROPERTY(bool firstStart READ firstStart NOTIFY firstStartChanged)

public:
    using Hook = std::function<void()>;

    AppEntry(AppModel& model, LanguageStore& language, QObject* parent = nullptr);

    bool locked() const { return locked_; }
    void setLocked(bool locked);
    QStringList monthNames() const;
    bool starting() const { return starting_; }
    bool deferring() const { return deferring_; }
    bool making() const { return !makers_.empty(); }
    bool firstStart() const { return firstStart_; }
    // Told by a window's content whether it is still being made; a content
    // destroyed meanwhile no longer counts.
    Q_INVOKABLE void tellMaking(QObject* part, bool making);

    // Each time the main window's content shows: attaches the model to the
    // notifier, runs the model's open-on-launch step, applies the menu-bar
    // setting. Given the window (a QQuickWindow), the last two wait until it
    // has drawn a frame, so that the window is on screen before the store is
    // read; a window that draws nothing for a while does not hold them up.
    Q_INVOKABLE void mainWindowShown(QObject* window = nullptr);
    // Called before the main window is made at the program's start: its
    // content is built with the window, before the window is first shown,
    // and the layers its first frame does not show wait from then on.
    void mainWindowLoading();
    // Shows the store chooser (the program sets it; nothing without one).
    Q_INVOKABLE void chooseStore();
    // Asks the main window to open (or bring forward) the document window of
    // `documentID`.
    Q_INVOKABLE void openDocumentWindow(const QString& documentID);
    Q_INVOKABLE void openSettingsWindow();
    // Puts up or takes down the menu-bar item after its setting changed.
    Q_INVOKABLE void menuBarSettingChanged();

    // Set by the program: the notifier's attach step, the menu-bar setting,
    // and the store chooser.
    Hook attachNotifier;
    Hook applyMenuBarSetting;
    Hook showStoreChooser;

Q_SIGNALS:
    void lockedChanged();
    void monthNamesChanged();
    void startingChanged();
    void deferringChanged();
    void makingChanged();
    void firstStartChanged();
    void documentWindowRequested(const QString& documentID);
    void settingsWindowRequested();

private:
    void openOnLaunch();
    void openStoreOnLaunch();
    // Once the model's open-on-launch step is over.
    void launched();
    void endStarting();
    void endFirstStart();
    // What waits for the content being made: the store's opening, or the
    // end of `starting`.
    void afterMaking();
    void madeBy(QObject* part);

    QPointer<AppModel> model_;
    bool locked_ = false;
    bool starting_ = false;
    bool deferring_ = false;
    std::vector<QObject*> makers_;
    bool firstStart_ = false;
    bool openOwed_ = false;
    bool startingOwed_ = false;
    bool shownOnce_ = false;
};

// Makes `entry` and `menus` the objects QML knows as `Entry` and `Menus`
// (module "Rizozazez.Entry"). Call it before registerShellQmlTypes(); without
// it each engine makes its own over its model.
void useEntryObjects(AppEntry& entry, MenuActions& menus);

} // namespace rz
