#include "shell/AppEntry.h"

#include "model/AppModel.h"
#include "shell/AppMonths.h"
#include "theme/LanguageStore.h"

namespace rz {

AppEntry::AppEntry(AppModel& model, LanguageStore& language, QObject* parent)
    : QObject(parent), model_(&model) {
    connect(&language, &LanguageStore::languageChanged, this, &AppEntry::monthNamesChanged);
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

void AppEntry::mainWindowShown() {
    if (attachNotifier) {
        attachNotifier();
    }
    if (model_) {
        // Returns at once while a store is open: a reopened window opens nothing.
        model_->openOnLaunch();
    }
    if (applyMenuBarSetting) {
        applyMenuBarSetting();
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
