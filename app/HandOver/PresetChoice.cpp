/*
 * Feeds the preset picker from the hand-over facet and passes choices, new names and the kit
 * request back to it. The option list is kept here and rebuilt on model updates, while the current
 * id and starting name are read from the facet on each call. Without a model the readers give
 * empty texts and the actions do nothing.
 */
#include "HandOver/PresetChoice.h"

#include "HandOver/HandOverFacet.h"
#include "Settings/ExportSettings.h"
#include "export/ExportPreset.h"
#include "model/AppModel.h"

#include <QVariantMap>

namespace rz {

PresetChoice::PresetChoice(QObject* parent)
    : ModelPresenter({&HandOverFacet::bundleOptionsChanged, &AppModel::settingsChanged,
                      &AppModel::entityChanged, &AppModel::storeChanged},
                     parent) {}

void PresetChoice::modelUpdated() {
    // The presets are read from the store: once for a reload's many signals.
    afterBurst([this] { refresh(); });
}

void PresetChoice::refresh() {
    // The same choices as the hand-to-accountant settings pane offers.
    QVariantList options = export_settings::formatOptions(model_ ? model_->handOver().namedPresets()
                                                                 : std::vector<NamedPreset>());
    burstAnswered();
    options_ = std::move(options);
    // Sent even when the list is unchanged, because `current` shares this signal and may be what
    // moved.
    Q_EMIT changed();
}

QString PresetChoice::current() const {
    if (!model_) {
        return {};
    }
    const BundleOptions& options = model_->handOver().bundleOptions();
    return QString::fromStdString(options.namedPreset ? options.namedPreset->first
                                                      : options.preset.id);
}

void PresetChoice::choose(const QString& id) {
    if (model_) {
        model_->handOver().choosePreset(id);
    }
}

QString PresetChoice::startingName() const {
    if (!model_ || !model_->handOver().bundleOptions().namedPreset) {
        return {};
    }
    return QString::fromStdString(model_->handOver().bundleOptions().namedPreset->second);
}

// Blanks alone do not count as a name, yet save() passes the text on untrimmed.
bool PresetChoice::nameGiven(const QString& name) const {
    return !name.trimmed().isEmpty();
}

QString PresetChoice::save(const QString& name) {
    if (!model_) {
        return {};
    }
    const std::optional<QString> problem = model_->handOver().savePreset(name);
    // A preset saved under a new name is a new option at once.
    refresh();
    // No problem becomes an empty text, which QML reads as success.
    return problem.value_or(QString());
}

void PresetChoice::saveKit() {
    if (model_) {
        model_->handOver().saveAccountantKit();
    }
}

} // namespace rz
