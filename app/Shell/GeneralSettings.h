#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <functional>
#include <optional>

namespace rz {

// The general settings of this computer: starting at login, the menu-bar
// item and where the open store lies. Language, digits, skin and appearance
// are the language and theme stores' own.
class GeneralSettingsPresenter : public ModelPresenter {
    Q_OBJECT
    // Whether this is the installed program (launch at login works only then).
    Q_PROPERTY(bool installed READ installed CONSTANT)
    Q_PROPERTY(bool loginItem READ loginItem NOTIFY loginItemChanged)
    Q_PROPERTY(bool menuBarOn READ menuBarOn NOTIFY menuBarOnChanged)
    // The sentence of the last failed change of launch at login or of the
    // menu-bar item; the next change of either replaces it.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(QString storePath READ storePath NOTIFY changed)

public:
    explicit GeneralSettingsPresenter(QObject* parent = nullptr);

    bool installed() const { return installed_; }
    bool loginItem() const { return loginItem_; }
    bool menuBarOn() const;
    QString problem() const { return problem_; }
    QString storePath() const;

    // Switches launch at login; the box then shows what really happened.
    Q_INVOKABLE void setLoginItem(bool on);
    // Keeps the choice on this computer; the caller then applies it. When
    // the preferences cannot be written the box keeps showing what is kept,
    // and the pane's problem line says why.
    Q_INVOKABLE void setMenuBarOn(bool on);

    // For tests: how launch at login is switched and read back.
    std::function<std::optional<QString>(bool)> switchLoginItem;
    std::function<bool()> loginItemIsOn;

Q_SIGNALS:
    void loginItemChanged();
    void menuBarOnChanged();
    void problemChanged();

private:
    void setProblem(const QString& problem);

    bool installed_;
    bool loginItem_ = false;
    QString problem_;
};

} // namespace rz
