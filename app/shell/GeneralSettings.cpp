#include "shell/GeneralSettings.h"

#include "notify/LoginItem.h"
#include "notify/NotifierAppBundle.h"
#include "tray/TrayItem.h"

#include <QDir>

namespace rz {

namespace general_settings {

QString shownFolder(const QString& folder, const QString& home) {
    if (folder.isEmpty())
        return QStringLiteral("—");
    if (!home.isEmpty() && (folder == home || folder.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

} // namespace general_settings

GeneralSettingsPresenter::GeneralSettingsPresenter(QObject* parent)
    : ModelPresenter({&AppModel::storeFolderChanged}, parent), installed_(AppBundle::isBundled()) {
    switchLoginItem = [](bool on) { return LoginItem::set(on); };
    loginItemIsOn = [] { return LoginItem::isOn(); };
    loginItem_ = installed_ && loginItemIsOn();
}

bool GeneralSettingsPresenter::menuBarOn() const {
    if (!model_)
        return true;
    return TrayItem::wanted(model_->services().preferences->value(TrayItem::preference));
}

QString GeneralSettingsPresenter::storePath() const {
    return general_settings::shownFolder(model_ ? model_->storeFolder() : QString(),
                                         QDir::homePath());
}

void GeneralSettingsPresenter::setLoginItem(bool on) {
    problem_ = switchLoginItem(on).value_or(QString());
    loginItem_ = installed_ && loginItemIsOn();
    Q_EMIT loginItemChanged();
}

void GeneralSettingsPresenter::setMenuBarOn(bool on) {
    if (!model_)
        return;
    model_->services().preferences->setValue(TrayItem::preference, on);
    Q_EMIT menuBarOnChanged();
}

} // namespace rz
