/*
 * Answers the settings pane from the system's login item, the model's preferences and the model's
 * store folder. Both setters work alike: they try the change, replace the problem text and then
 * signal even if nothing changed, so that a box flipped by the click reads the real state again.
 */
#include "Shell/GeneralSettings.h"

#include "core/Localized.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "notify/LoginItem.h"
#include "notify/NotifierAppBundle.h"
#include "tray/TrayItem.h"

#include <QDir>
#include <cstring>

namespace rz {

GeneralSettingsPresenter::GeneralSettingsPresenter(QObject* parent)
    : ModelPresenter({&AppModel::storeFolderChanged}, parent), installed_(AppBundle::isBundled()) {
    switchLoginItem = [](bool on) { return LoginItem::set(on); };
    loginItemIsOn = [] { return LoginItem::isOn(); };
    // The two functions above must be set first, since calling an empty std::function throws. A
    // program that is not installed counts as off without being asked.
    loginItem_ = installed_ && loginItemIsOn();
}

bool GeneralSettingsPresenter::menuBarOn() const {
    if (!model_)
        return true;
    return TrayItem::wanted(model_->services().preferences->value(TrayItem::preference));
}

QString GeneralSettingsPresenter::storePath() const {
    return QString::fromStdString(
        Format::shownFolder((model_ ? model_->storeFolder() : QString()).toStdString(),
                            QDir::homePath().toStdString()));
}

void GeneralSettingsPresenter::setProblem(const QString& problem) {
    if (problem != problem_) {
        problem_ = problem;
        Q_EMIT problemChanged();
    }
}

void GeneralSettingsPresenter::setLoginItem(bool on) {
    // No value means success, which clears the last problem.
    setProblem(switchLoginItem(on).value_or(QString()));
    loginItem_ = installed_ && loginItemIsOn();
    Q_EMIT loginItemChanged();
}

void GeneralSettingsPresenter::setMenuBarOn(bool on) {
    if (!model_)
        return;
    try {
        // A failed write throws, so the old problem is cleared only once the value is kept.
        model_->services().preferences->setValue(TrayItem::preference, on);
        setProblem({});
    } catch (const PreferencesError& error) {
        setProblem(QString::fromStdString(
            L("The menu bar choice couldn't be saved in %@: %@.",
              {Format::shownFolder(error.file().string(), QDir::homePath().toStdString()),
               std::strerror(error.systemError())},
              "General settings: the preferences file could not be written; the file, "
              "then the system's reason")));
    }
    // The box shows what is kept, whatever was clicked.
    Q_EMIT menuBarOnChanged();
}

} // namespace rz
