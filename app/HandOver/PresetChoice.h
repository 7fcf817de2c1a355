#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>

namespace rz {

// The hand-over screen's preset row for QML, as `PresetChoice { model }`:
// the picker's options (every built-in format, then the business's named
// presets, as [{value, label}]), the one in use, saving the choices under a
// name and the accountant kit.
class PresetChoice : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    // The named preset's id while one is in use, else the format's id.
    Q_PROPERTY(QString current READ current NOTIFY changed)

public:
    explicit PresetChoice(QObject* parent = nullptr);

    QVariantList options() const { return options_; }
    QString current() const;

    Q_INVOKABLE void choose(const QString& id);
    // The name the naming popover starts with: the named preset's in use,
    // else empty.
    Q_INVOKABLE QString startingName() const;
    // Whether "Save" may be pressed for the typed name.
    Q_INVOKABLE bool nameGiven(const QString& name) const;
    // Saves under the name as typed; the sentence to show, empty on success.
    Q_INVOKABLE QString save(const QString& name);
    Q_INVOKABLE void saveKit();

protected:
    void modelUpdated() override;

private:
    void refresh();

    QVariantList options_;
};

} // namespace rz
