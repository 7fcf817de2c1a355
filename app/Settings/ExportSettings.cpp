/*
 * Presents the stored export defaults and the named presets as properties, and writes each choice
 * back through the model. A model signal reaches modelUpdated, which puts off one refresh; that
 * copies the presets into named_, and both list builders work from this copy, not from the store.
 * The preset id and the two switches are instead read from the model's settings on each call.
 * Without a model the getters give the values of a default AppSettings, the preset list is empty
 * and the setters do nothing.
 */
#include "Settings/ExportSettings.h"

#include "HandOver/HandOverFacet.h"
#include "export/ExportPreset.h"
#include "model/AppModel.h"

#include <QVariantMap>

namespace rz {

namespace export_settings {

QVariantList formatOptions(const std::vector<NamedPreset>& named) {
    QVariantList options;
    const auto add = [&options](const std::string& value, const std::string& label) {
        options.append(QVariantMap{{QStringLiteral("value"), QString::fromStdString(value)},
                                   {QStringLiteral("label"), QString::fromStdString(label)}});
    };
    for (const ExportPreset& format : ExportPreset::builtins()) {
        add(format.id, format.name);
    }
    for (const NamedPreset& preset : named) {
        add(preset.id, preset.name);
    }
    return options;
}

namespace {

// A preset keeps its format's name as it was written when it was saved; a
// built-in format is named again in the interface language of the moment.
std::string formatName(const ExportPreset& format) {
    // The match is by id, since the saved name may be in another language than the built-in one. A
    // format whose id is no longer built in falls through to its saved name, so the line is not
    // left without one.
    for (const ExportPreset& builtin : ExportPreset::builtins()) {
        if (builtin.id == format.id) {
            return builtin.name;
        }
    }
    return format.name;
}

} // namespace

QVariantList presetLines(const std::vector<NamedPreset>& named) {
    QVariantList lines;
    for (const NamedPreset& preset : named) {
        lines.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(preset.id)},
            {QStringLiteral("name"), QString::fromStdString(preset.name)},
            {QStringLiteral("format"), QString::fromStdString(formatName(preset.options.format))}});
    }
    return lines;
}

} // namespace export_settings

ExportSettings::ExportSettings(QObject* parent)
    : ModelPresenter({&AppModel::settingsChanged, &AppModel::entityChanged, &AppModel::storeChanged,
                      &AppModel::revisionChanged},
                     parent) {}

void ExportSettings::modelUpdated() {
    // The presets are read from the store: once for a reload's many signals.
    afterBurst([this] { refresh(); });
}

void ExportSettings::refresh() {
    burstAnswered();
    // The whole list is replaced, so losing the model empties it and no presets of the earlier one
    // stay on show.
    named_ = model_ ? model_->handOver().namedPresets() : std::vector<NamedPreset>{};
    Q_EMIT changed();
}

QString ExportSettings::exportPreset() const {
    return QString::fromStdString(model_ ? model_->settings().exportPreset
                                         : AppSettings{}.exportPreset);
}

bool ExportSettings::includeXLSX() const {
    return model_ ? model_->settings().includeXLSX : AppSettings{}.includeXLSX;
}

bool ExportSettings::includeOriginals() const {
    return model_ ? model_->settings().includeOriginals : AppSettings{}.includeOriginals;
}

// Edits a copy of the current settings and stores it whole, so the fields that the change does not
// touch keep their values. The change runs before this returns, which is why the setters' lambdas
// may capture their arguments by reference.
template <typename Change>
void ExportSettings::save(Change change) {
    if (!model_) {
        return;
    }
    AppSettings updated = model_->settings();
    change(updated);
    model_->saveSettings(updated);
    // A refused save leaves the stored values: the controls show them again.
    Q_EMIT changed();
}

void ExportSettings::setExportPreset(const QString& id) {
    save([&](AppSettings& settings) { settings.exportPreset = id.toStdString(); });
}

void ExportSettings::setIncludeXLSX(bool on) {
    save([&](AppSettings& settings) { settings.includeXLSX = on; });
}

void ExportSettings::setIncludeOriginals(bool on) {
    save([&](AppSettings& settings) { settings.includeOriginals = on; });
}

void ExportSettings::deletePreset(const QString& id) {
    if (!model_) {
        return;
    }
    // No value means the deletion succeeded, and the empty string then clears the sentence of an
    // earlier failure. It is stored before the signal, so a listener reads the new one.
    problem_ = model_->handOver().deletePreset(id).value_or(QString());
    Q_EMIT problemChanged();
    // Called directly, not through afterBurst, so the list is read again before this returns,
    // after a failure too.
    refresh();
}

void ExportSettings::makeKit() {
    if (model_) {
        model_->handOver().saveAccountantKit();
    }
}

} // namespace rz
