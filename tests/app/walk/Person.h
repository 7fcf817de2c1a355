#pragma once

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <vector>

namespace rz::walk {

// Someone at the program's windows: eyes that find what a window shows (an
// item by its object name, or by the text it shows) and hands that press
// keys and the mouse button on it, the way the window gets them from the
// desktop. Nothing here calls the model or writes a property of the screens.
// Each picture the person takes is saved and read by Tesseract on a worker
// thread while the walk goes on; the faults are collected at the end.
class Person {
public:
    // Pictures land in `pictures`, named "walk-<language>-<step>.png"; the
    // language is "en", "fr" or "ar".
    Person(QString pictures, QString language);
    ~Person();

    // The window the person works in (the main window unless told).
    void lookAt(QQuickWindow* window);
    QQuickWindow* window() const { return window_; }

    // The first item named `name` that is shown, in the window's item tree
    // (popups and sheets included); none when none is shown.
    QQuickItem* named(const QString& name, QQuickItem* within = nullptr) const;
    // Every shown item of that name, in the tree's order.
    QList<QQuickItem*> allNamed(const QString& name, QQuickItem* within = nullptr) const;
    // The first shown item whose text is `text`.
    QQuickItem* showing(const QString& text, QQuickItem* within = nullptr) const;
    // The first shown item whose text holds `text`.
    QQuickItem* showingPart(const QString& text, QQuickItem* within = nullptr) const;
    // The rows a list view shows now, in the list's order: its delegates
    // that stand for a row (a delegate kept aside for reuse is drawn for
    // none, though the item tree still holds it).
    QList<QQuickItem*> rowsOf(QQuickItem* view) const;
    // Every text the window shows now, one a line, for a failure's message.
    QString everythingShown() const;

    // Waits until `condition` holds, the window drawing meanwhile; false
    // when `seconds` passed first.
    static bool waitFor(const std::function<bool()>& condition, int seconds = 60);
    // Waits for a shown item of that name.
    QQuickItem* waitForNamed(const QString& name, int seconds = 60);
    QQuickItem* waitForShowing(const QString& text, int seconds = 60);
    // Lets the window draw what changed.
    void settle() const;

    // Scrolls with the mouse wheel over the view that holds `item` until the
    // item stands inside it.
    void scrollTo(QQuickItem* item);
    // Presses the left button at the centre of `item` (scrolled to first).
    void click(QQuickItem* item, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void doubleClick(QQuickItem* item);
    // Types `text` into whatever has the keyboard focus.
    void type(const QString& text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks into a text field, selects what it holds and types `text` over it.
    void fillIn(QQuickItem* field, const QString& text);

    // The next file panel that opens is answered by typing `path` into its
    // name field and pressing its accept button, as a person does who knows
    // where the file goes. The panel's own event loop runs the answer, so
    // arm it before the click that opens the panel.
    void answerFilePanel(const QString& path);
    // The same for a save panel whose suggested name the person keeps: the
    // name goes into `folder`.
    void answerSavePanelIn(const QString& folder);
    // Whether the armed answer was given.
    bool filePanelAnswered() const { return panelAnswered_; }

    // Saves the window's picture as this step of the walk and has it read.
    void shoot(const QString& step);
    // The pictures' faults, once every reading is done (ScreenTexts.h).
    QStringList pictureFaults();

private:
    QPointer<QQuickWindow> window_;
    QString pictures_;
    QString language_;
    QThreadPool readers_;
    std::vector<QFuture<QStringList>> readings_;
    void watchForPanel(const QString& path, bool keepName);

    bool panelAnswered_ = false;
};

} // namespace rz::walk
