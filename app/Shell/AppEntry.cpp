#include "Shell/AppEntry.h"

#include "Shell/AppMonths.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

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
}

void AppEntry::openOnLaunch() {
    shownOnce_ = true;
    // The deferred layers are made before the store opens, as they were
    // with the window: what opening sets (a refusal, a prompt) finds them.
    if (deferring_) {
        deferring_ = false;
        Q_EMIT deferringChanged();
    }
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
    if (starting_) {
        starting_ = false;
        Q_EMIT startingChanged();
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
