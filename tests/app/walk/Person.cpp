/*
 * Drives a Qt Quick window with synthetic input and collects the faults read from its pictures.
 * Finders walk the item tree of the window given to lookAt(), skipping branches that are not
 * drawn; actions scroll the found item into view and send mouse events to its centre. A file panel
 * runs its own event loop, so its answer is armed beforehand as a timer that fires inside that
 * loop. shoot() grabs and saves on the calling thread and queues the reading on a one-thread pool;
 * pictureFaults() waits for the readings and empties the list.
 */
#include "walk/Person.h"

#include "app/support/LaidOut.h"
#include "app/support/ScreenTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrent>
#include <stdexcept>

namespace rz::walk {
namespace {

// Whether the item is drawn: shown itself and by every item above it, and
// not faded out.
bool isShown(const QQuickItem* item) {
    return item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
}

// Depth first, a parent before its children. An item that fails isShown() ends its branch, so a
// faded or zero-sized ancestor hides everything under it. With firstOnly, the check on `found`
// also makes the remaining calls of the outer loops return at once.
void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted,
             QList<QQuickItem*>& found, bool firstOnly) {
    if (!isShown(item) || (firstOnly && !found.isEmpty())) {
        return;
    }
    if (wanted(item)) {
        found.append(item);
        if (firstOnly) {
            return;
        }
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, wanted, found, firstOnly);
    }
}

QString textOf(const QQuickItem* item) {
    // An item without a `text` property gives an invalid variant, which counts as empty text, as
    // does a `text` of another type.
    const QVariant text = item->property("text");
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

// The nearest view above `item` that scrolls its content.
QQuickItem* scrollingViewOf(QQuickItem* item) {
    for (QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        if (above->inherits("QQuickFlickable")) {
            return above;
        }
    }
    return nullptr;
}

} // namespace

Person::Person(QString pictures, QString language)
    : pictures_(std::move(pictures)), language_(std::move(language)) {
    // One reader at a time: the program itself needs the other core.
    readers_.setMaxThreadCount(1);
    QDir().mkpath(pictures_);
}

Person::~Person() {
    // Readings that pictureFaults() has not collected still run to their end here, before the
    // members are destroyed.
    readers_.waitForDone();
}

void Person::lookAt(QQuickWindow* window) {
    // The QPointer turns null when the window is destroyed: finders without `within` then find
    // nothing, and click() throws.
    window_ = window;
}

QQuickItem* Person::named(const QString& name, QQuickItem* within) const {
    const QList<QQuickItem*> found = allNamed(name, within);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem*> Person::allNamed(const QString& name, QQuickItem* within) const {
    QList<QQuickItem*> found;
    if (QQuickItem* root = within ? within : (window_ ? window_->contentItem() : nullptr)) {
        collect(
            root, [&name](QQuickItem* item) { return item->objectName() == name; }, found, false);
    }
    return found;
}

// The match is exact and case-sensitive. Parents are tested first, so a button is returned before
// a label inside it that carries the same text.
QQuickItem* Person::showing(const QString& text, QQuickItem* within) const {
    QList<QQuickItem*> found;
    if (QQuickItem* root = within ? within : (window_ ? window_->contentItem() : nullptr)) {
        collect(
            root, [&text](QQuickItem* item) { return textOf(item) == text; }, found, true);
    }
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem* Person::showingPart(const QString& text, QQuickItem* within) const {
    QList<QQuickItem*> found;
    if (QQuickItem* root = within ? within : (window_ ? window_->contentItem() : nullptr)) {
        collect(
            root, [&text](QQuickItem* item) { return textOf(item).contains(text); }, found, true);
    }
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem*> Person::rowsOf(QQuickItem* view) const {
    QList<QQuickItem*> rows;
    if (!view) {
        return rows;
    }
    const int count = view->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* row = nullptr;
        // `row` stays null for an index that has no delegate at the moment, so the result can be
        // shorter than `count` and a position in it is not a row index.
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                                  Q_ARG(int, index));
        if (row && isShown(row)) {
            rows.append(row);
        }
    }
    return rows;
}

QString Person::everythingShown() const {
    QList<QQuickItem*> found;
    if (window_) {
        collect(
            window_->contentItem(), [](QQuickItem* item) { return !textOf(item).isEmpty(); }, found,
            false);
    }
    QStringList lines;
    for (const QQuickItem* item : found) {
        const QString name = item->objectName();
        lines << (name.isEmpty() ? QString() : QStringLiteral("[") + name + QStringLiteral("] ")) +
                     textOf(item).left(160);
    }
    // An unnamed button and its label that both say "Save" become one line; if the button is
    // named, "[name] Save" and "Save" both stay.
    lines.removeDuplicates();
    return lines.join(QLatin1Char('\n'));
}

bool Person::waitFor(const std::function<bool()>& condition, int seconds) {
    return QTest::qWaitFor(condition, seconds * 1000);
}

QQuickItem* Person::waitForNamed(const QString& name, int seconds) {
    QQuickItem* found = nullptr;
    // Each poll overwrites `found`, so a timeout leaves it null; passing that on to click()
    // throws.
    waitFor([&] { return (found = named(name)) != nullptr; }, seconds);
    return found;
}

QQuickItem* Person::waitForShowing(const QString& text, int seconds) {
    QQuickItem* found = nullptr;
    waitFor([&] { return (found = showing(text)) != nullptr; }, seconds);
    return found;
}

void Person::settle() const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(20);
    }
    if (window_) {
        window_->requestUpdate();
    }
    QTest::qWait(50);
}

void Person::scrollTo(QQuickItem* item) {
    QQuickItem* view = scrollingViewOf(item);
    if (!view || !window_) {
        return;
    }
    // Positions are measured afresh each turn because every notch moves the content. After 60
    // turns of 120 ms, a little over 7 seconds, it gives up without an error.
    for (int turn = 0; turn < 60; ++turn) {
        const QRectF shownPart = view->mapRectToScene(view->boundingRect());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (shownPart.adjusted(0, 4, 0, -4).contains(centre)) {
            return;
        }
        // Scene y grows downwards: with the view from 100 to 500, a centre at 700 gives -1 and an
        // angle delta of -120, which scrolls down; a centre at 60 gives +1 and scrolls up.
        const int notches = centre.y() > shownPart.bottom() ? -1 : 1;
        const QPointF at = shownPart.center();
        QWheelEvent wheel(at, window_->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window_, &wheel);
        QTest::qWait(120);
    }
}

void Person::click(QQuickItem* item, Qt::KeyboardModifiers modifiers) {
    if (!item || !window_) {
        throw std::runtime_error("nothing to click");
    }
    scrollTo(item);
    screen_pointer::waitUntilLaidOut(window_);
    // Computed only after scrollTo(), which can move the item. The pointer goes there before the
    // press, so hover handling sees it arrive first.
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(window_, at);
    QTest::qWait(30);
    QTest::mouseClick(window_, Qt::LeftButton, modifiers, at);
    QTest::qWait(50);
}

void Person::doubleClick(QQuickItem* item) {
    if (!item || !window_) {
        throw std::runtime_error("nothing to click");
    }
    scrollTo(item);
    screen_pointer::waitUntilLaidOut(window_);
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(window_, at);
    QTest::mouseDClick(window_, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(50);
}

void Person::type(const QString& text) {
    if (!window_) {
        return;
    }
    // One key a character, each carrying its text, as a keyboard layout
    // with that character on a key sends it.
    for (const QChar character : text) {
        const char latin = character.toLatin1();
        // 'a' (0x61) is sent as Key_A with the text "a"; 'é' (0xE9) is sent as Key_unknown and
        // reaches the field through its text alone. Capitals also travel in the text, without
        // Shift.
        const Qt::Key key = character.unicode() < 0x80
                                ? static_cast<Qt::Key>(QTest::asciiToKey(latin))
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window_.data(), key, QString(character), Qt::NoModifier);
        QTest::qWait(5);
    }
}

void Person::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (window_) {
        QTest::keyClick(window_, key, modifiers);
        QTest::qWait(30);
    }
}

void Person::fillIn(QQuickItem* field, const QString& text) {
    click(field);
    press(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

void Person::answerFilePanel(const QString& path) {
    watchForPanel(path, false);
}

void Person::answerSavePanelIn(const QString& folder) {
    watchForPanel(folder, true);
}

void Person::watchForPanel(const QString& path, bool keepName) {
    // Cleared so that filePanelAnswered() speaks of this arming only. The timer has no parent and
    // deletes itself once it meets a panel or finds none within 120 seconds. Its callback captures
    // `this`, so the Person must outlive the watch.
    panelAnswered_ = false;
    auto* watch = new QTimer();
    const QDeadlineTimer deadline(120'000);
    QObject::connect(watch, &QTimer::timeout, watch, [this, watch, path, keepName, deadline] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel || !panel->isVisible()) {
            if (deadline.hasExpired()) {
                watch->deleteLater();
            }
            return;
        }
        // Stopped before anything below waits: qWait() runs events, and another timeout would
        // start a second answer in the middle of this one.
        watch->stop();
        watch->deleteLater();
        // Both are looked up by object name inside the panel. If either is absent, nothing is
        // typed and filePanelAnswered() stays false.
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!field || !buttons) {
            return;
        }
        // With the folder "/tmp/out" and a field holding "/home/report.pdf" or just "report.pdf",
        // the last section is "report.pdf" and the result "/tmp/out/report.pdf".
        const QString typed =
            keepName ? path + QLatin1Char('/') + field->text().section(QLatin1Char('/'), -1) : path;
        // The path is pasted whole: typed a key at a time, the panel's
        // completion selects what the first letters match ("/", "tmp") and
        // writes those names into the field between the keys.
        QGuiApplication::clipboard()->setText(typed);
        for (int attempt = 0; attempt < 3 && field->text() != typed; ++attempt) {
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QTest::qWait(300);
        }
        QAbstractButton* accept = nullptr;
        QAbstractButton* cancel = nullptr;
        for (QAbstractButton* button : buttons->buttons()) {
            // Buttons are told apart by role, so the language of their labels does not matter.
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                accept = button;
            } else if (buttons->buttonRole(button) == QDialogButtonBox::RejectRole) {
                cancel = button;
            }
        }
        // A name the field does not hold is never accepted: a folder other
        // than the one meant could be read, or written into.
        if (field->text() != typed) {
            if (cancel) {
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
            return;
        }
        // Set before the button is pressed: it means the name was in the field and offered, not
        // that the panel took it.
        panelAnswered_ = true;
        if (accept && accept->isEnabled()) {
            QTest::mouseClick(accept, Qt::LeftButton);
            return;
        }
        // A panel for folders greys its button out for a file typed in; the
        // Return key still offers the name to the panel.
        QTest::keyClick(field, Qt::Key_Return);
    });
    watch->start(100);
}

void Person::shoot(const QString& step) {
    if (!window_) {
        return;
    }
    settle();
    const QImage image = window_->grabWindow();
    // The step "open" in French gives "walk-fr-open". A step name used twice overwrites the
    // earlier file, though both pictures are still read.
    const QString name = QStringLiteral("walk-%1-%2").arg(language_, step);
    image.save(pictures_ + QLatin1Char('/') + name + QStringLiteral(".png"));
    // The picture and name are captured by value and `this` is not, so the worker shares no member
    // with the walk. An exception becomes a fault line, which keeps one failed reading from hiding
    // the others.
    readings_.push_back(QtConcurrent::run(&readers_, [image, name] {
        try {
            return screen_texts::pictureFaults(image, name);
        } catch (const std::exception& error) {
            return QStringList{name + QStringLiteral(": ") + QString::fromUtf8(error.what())};
        }
    }));
}

QStringList Person::pictureFaults() {
    QStringList faults;
    for (QFuture<QStringList>& reading : readings_) {
        // result() blocks until that reading is done, and faults come in the order the pictures
        // were taken. Clearing afterwards means a later call reports only newer pictures.
        faults += reading.result();
    }
    readings_.clear();
    return faults;
}

} // namespace rz::walk
