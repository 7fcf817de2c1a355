#include "handover/PresetChoice.h"

#include "export/ExportPreset.h"

#include <QVariantMap>

namespace rz {

PresetChoice::PresetChoice(QObject* parent)
    : ModelPresenter({&AppModel::bundleOptionsChanged, &AppModel::settingsChanged,
                      &AppModel::entityChanged, &AppModel::storeChanged},
                     parent) {}

void PresetChoice::modelUpdated() {
    // The presets are read from the store: once for a reload's many signals.
    afterBurst([this] { refresh(); });
}

void PresetChoice::refresh() {
    QVariantList options;
    const auto add = [&options](const std::string& value, const std::string& label) {
        options.append(QVariantMap{{QStringLiteral("value"), QString::fromStdString(value)},
                                   {QStringLiteral("label"), QString::fromStdString(label)}});
    };
    for (const ExportPreset& format : ExportPreset::builtins()) {
        add(format.id, format.name);
    }
    if (model_) {
        for (const NamedPreset& named : model_->namedPresets()) {
            add(named.id, named.name);
        }
    }
    burstAnswered();
    options_ = std::move(options);
    Q_EMIT changed();
}

QString PresetChoice::current() const {
    if (!model_) {
        return {};
    }
    const BundleOptions& options = model_->bundleOptions();
    return QString::fromStdString(options.namedPreset ? options.namedPreset->first
                                                      : options.preset.id);
}

void PresetChoice::choose(const QString& id) {
    if (model_) {
        model_->choosePreset(id);
    }
}

QString PresetChoice::startingName() const {
    if (!model_ || !model_->bundleOptions().namedPreset) {
        return {};
    }
    return QString::fromStdString(model_->bundleOptions().namedPreset->second);
}

bool PresetChoice::nameGiven(const QString& name) const {
    return !name.trimmed().isEmpty();
}

QString PresetChoice::save(const QString& name) {
    if (!model_) {
        return {};
    }
    const std::optional<QString> problem = model_->savePreset(name);
    // A preset saved under a new name is a new option at once.
    refresh();
    return problem.value_or(QString());
}

void PresetChoice::saveKit() {
    if (model_) {
        model_->saveAccountantKit();
    }
}

} // namespace rz
