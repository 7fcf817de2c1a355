#include "shell/GeneralSettings.h"

#include "model/Format.h"
#include "notify/LoginItem.h"
#include "notify/NotifierAppBundle.h"
#include "tray/TrayItem.h"

#include <QDir>

namespace rz {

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
    return QString::fromStdString(
        Format::shownFolder((model_ ? model_->storeFolder() : QString()).toStdString(),
                            QDir::homePath().toStdString()));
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
