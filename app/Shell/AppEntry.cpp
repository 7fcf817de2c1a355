#include "Shell/AppEntry.h"

#include "Shell/AppMonths.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace rz {

namespace {

// How long the open-on-launch step waits for the main window's first frame:
// a window shown minimised, or on a display that draws nothing, must still
// open its store.
constexpr std::chrono::milliseconds firstFrameWait{1500};

} // namespace

AppEntry::AppEntry(AppModel& model, LanguageStore& language, QObject* parent)
    : QObject(parent), model_(&model) {
    connect(&language, &LanguageStore::languageChanged, this, &AppEntry::monthNamesChanged);
    // The review queue and the library hold sentences written when they were
    // read (reasons, origins, converted totals): read in another language or
    // digit style, they are written again.
    connect(&language, &LanguageStore::languageChanged, this, [this] {
        if (model_ && model_->store()) {
            model_->reload();
        }
    });
}

void AppEntry::setLocked(bool locked) {
    if (locked_ != locked) {
        locked_ = locked;
        Q_EMIT lockedChanged();
    }
}

QStringList AppEntry::monthNames() const {
    QStringList names;
    for (const std::string& name : PeriodMonth::names()) {
        names.append(QString::fromStdString(name));
    }
    return names;
}

void AppEntry::mainWindowShown(QObject* window) {
    if (attachNotifier) {
        attachNotifier();
    }
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick) {
        openOnLaunch();
        return;
    }
    // Queued: the frame may be swapped on the render thread. Whichever comes
    // first, the frame or the wait's end, opens; the other finds it done.
    auto pending = std::make_shared<std::optional<QMetaObject::Connection>>();
    const auto open = [this, pending] {
        if (pending->has_value()) {
            disconnect(**pending);
            pending->reset();
            openOnLaunch();
        }
    };
    *pending = connect(quick, &QQuickWindow::frameSwapped, this, open, Qt::QueuedConnection);
    if (!shownOnce_) {
        shownOnce_ = true;
        if (!deferring_) {
            deferring_ = true;
            Q_EMIT deferringChanged();
        }
        firstStart_ = true;
        Q_EMIT firstStartChanged();
        // A window closed before its start ended leaves what it was making
        // unfinished: the start goes on without it, and a window made after
        // it makes its content at once.
        connect(quick, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                endFirstStart();
            }
        });
        connect(quick, &QObject::destroyed, this, [this] { endFirstStart(); });
    }
    QTimer::singleShot(firstFrameWait, this, open);
    if (!starting_) {
        starting_ = true;
        Q_EMIT startingChanged();
    }
}

void AppEntry::mainWindowLoading() {
    if (shownOnce_ || deferring_) {
        return;
    }
    deferring_ = true;
    Q_EMIT deferringChanged();
    // The store opens on the worker pool while the window is made; it is
    // attached, or what stopped it shown, once the window's layers are
    // there, as ever.
    if (model_) {
        model_->openBeforeLaunch();
    }
}

void AppEntry::openOnLaunch() {
    shownOnce_ = true;
    // The deferred layers are made before the store opens, as they were
    // with the window: what opening sets (a refusal, a prompt) finds them.
    if (deferring_) {
        deferring_ = false;
        Q_EMIT deferringChanged();
    }
    // The layers may be made over several turns of the event loop, the
    // window drawing meanwhile: the store opens once they are there.
    if (making()) {
        openOwed_ = true;
        return;
    }
    openStoreOnLaunch();
}

void AppEntry::openStoreOnLaunch() {
    // Returns at once while a store is open: a reopened window opens nothing.
    // The store may open on the worker pool: the window keeps its starting
    // look and keeps drawing until it is attached or what stopped it shows.
    const QPointer<AppEntry> entry(this);
    const auto launched = [entry] {
        if (entry) {
            entry->launched();
        }
    };
    if (model_) {
        model_->openOnLaunch(launched);
    } else {
        launched();
    }
}

void AppEntry::launched() {
    if (applyMenuBarSetting) {
        applyMenuBarSetting();
    }
    // The screen and the selected document's pane the opening asked for
    // may still be in the making: the start ends with them drawn.
    if (making()) {
        startingOwed_ = true;
        return;
    }
    endStarting();
}

void AppEntry::endStarting() {
    startingOwed_ = false;
    if (starting_) {
        starting_ = false;
        Q_EMIT startingChanged();
    }
    if (firstStart_) {
        firstStart_ = false;
        Q_EMIT firstStartChanged();
    }
}

void AppEntry::endFirstStart() {
    if (!firstStart_) {
        return;
    }
    firstStart_ = false;
    Q_EMIT firstStartChanged();
    if (!makers_.empty()) {
        for (QObject* part : std::exchange(makers_, {})) {
            disconnect(part, &QObject::destroyed, this, nullptr);
        }
        Q_EMIT makingChanged();
    }
    if (openOwed_ || startingOwed_) {
        QMetaObject::invokeMethod(this, &AppEntry::afterMaking, Qt::QueuedConnection);
    }
}

void AppEntry::tellMaking(QObject* part, bool making) {
    if (!part) {
        return;
    }
    const bool listed = std::find(makers_.begin(), makers_.end(), part) != makers_.end();
    if (making && !listed && firstStart_) {
        makers_.push_back(part);
        connect(part, &QObject::destroyed, this, [this, part] { madeBy(part); });
        if (makers_.size() == 1) {
            Q_EMIT makingChanged();
        }
    } else if (!making && listed) {
        disconnect(part, &QObject::destroyed, this, nullptr);
        madeBy(part);
    }
}

void AppEntry::madeBy(QObject* part) {
    const auto found = std::find(makers_.begin(), makers_.end(), part);
    if (found == makers_.end()) {
        return;
    }
    makers_.erase(found);
    if (!makers_.empty()) {
        return;
    }
    Q_EMIT makingChanged();
    if (openOwed_ || startingOwed_) {
        // Told from within the window's own making: what waited runs on a
        // turn of its own.
        QMetaObject::invokeMethod(this, &AppEntry::afterMaking, Qt::QueuedConnection);
    }
}

void AppEntry::afterMaking() {
    if (making()) {
        return;
    }
    if (std::exchange(openOwed_, false)) {
        openStoreOnLaunch();
    } else if (startingOwed_) {
        endStarting();
    }
}

void AppEntry::menuBarSettingChanged() {
    if (applyMenuBarSetting) {
        applyMenuBarSetting();
    }
}

void AppEntry::chooseStore() {
    if (showStoreChooser) {
        showStoreChooser();
    }
}

void AppEntry::openDocumentWindow(const QString& documentID) {
    if (!documentID.isEmpty()) {
        Q_EMIT documentWindowRequested(documentID);
    }
}

void AppEntry::openSettingsWindow() {
    Q_EMIT settingsWindowRequested();
}

} // namespace rz
