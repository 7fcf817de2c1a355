#include "HandOver/HandOverFacet.h"
#include "core/Localized.h"
#include "export/NamedPresets.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "records/Connection.h"

#include <algorithm>

namespace rz {

std::vector<NamedPreset> HandOverFacet::namedPresets() const {
    if (!model().store() || !model().entity()) {
        return {};
    }
    try {
        return ExportPresets(*model().store()).list(model().entity()->id);
    } catch (const std::exception&) {
        return {};
    }
}

void HandOverFacet::choosePreset(const QString& id) {
    const std::string wanted = id.toStdString();
    // A named preset may carry a built-in's id only by accident; the one the
    // business saved wins.
    for (const NamedPreset& named : namedPresets()) {
        if (named.id == wanted) {
            BundleOptions options = bundleOptions();
            options.apply(named);
            setBundleOptions(std::move(options));
            return;
        }
    }
    for (const ExportPreset& format : ExportPreset::builtins()) {
        if (format.id == wanted) {
            BundleOptions options = bundleOptions();
            options.preset = format;
            options.namedPreset.reset();
            setBundleOptions(std::move(options));
            return;
        }
    }
}

std::optional<QString> HandOverFacet::presetRefusal() const {
    // A received copy's presets and codes are the accountant's own to keep,
    // so only an ordinary store's read-only state refuses them.
    if (model().bundleCopy()) {
        return std::nullopt;
    }
    return model().readOnlyReason();
}

std::optional<QString> HandOverFacet::savePreset(const QString& name) {
    if (!model().store() || !model().entity()) {
        return QString::fromStdString(L("No store is open."));
    }
    if (auto refusal = presetRefusal()) {
        return refusal;
    }
    try {
        const NamedPreset saved = ExportPresets(*model().store())
                                      .save(name.toStdString(), bundleOptions().presetOptions(),
                                            model().entity()->id, model().services().clock->now());
        BundleOptions options = bundleOptions();
        options.namedPreset = std::make_pair(saved.id, saved.name);
        setBundleOptions(std::move(options));
    } catch (const std::exception& error) {
        return errorText(error);
    }
    model().reload();
    return std::nullopt;
}

std::optional<QString> HandOverFacet::deletePreset(const QString& id) {
    if (!model().store()) {
        return QString::fromStdString(L("No store is open."));
    }
    if (auto refusal = presetRefusal()) {
        return refusal;
    }
    try {
        ExportPresets(*model().store()).remove(id.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    if (bundleOptions().namedPreset && bundleOptions().namedPreset->first == id.toStdString()) {
        BundleOptions options = bundleOptions();
        options.namedPreset.reset();
        setBundleOptions(std::move(options));
    }
    // The store moved the default off the deleted preset.
    try {
        model().setSettings(AppSettings::load(*model().store()));
    } catch (const std::exception& error) {
        model().reload();
        return errorText(error);
    }
    model().reload();
    return std::nullopt;
}

void StoreRoutines::applyExportDefaults(AppModel& model) {
    model.handOver().applyExportDefaults();
}

void HandOverFacet::applyExportDefaults() {
    const std::string wanted = model().settings().exportPreset;
    // A built-in id, or one found nowhere, gives a built-in format (the
    // generic one at worst) with the settings' two switches.
    BundleOptions options = bundleOptions();
    options.preset = ExportPreset::generic();
    for (const ExportPreset& format : ExportPreset::builtins()) {
        if (format.id == wanted) {
            options.preset = format;
            break;
        }
    }
    options.namedPreset.reset();
    options.includeXLSX = model().settings().includeXLSX;
    options.includeOriginals = model().settings().includeOriginals;
    // A named preset of the business the store has active now, read from the
    // store: attaching and switching ask before the model reloads its
    // business, and another business's preset must never apply.
    if (model().store()) {
        try {
            const std::shared_ptr<Store> books = model().store();
            const auto active =
                books->writer().read([&](Connection& db) { return books->activeEntity(db); });
            if (active) {
                for (const NamedPreset& named : ExportPresets(*books).list(active->id)) {
                    if (named.id == wanted) {
                        options.apply(named);
                        break;
                    }
                }
            }
        } catch (const std::exception&) {
            // The built-in format and the settings' switches stay in force.
        }
    }
    setBundleOptions(std::move(options));
}

} // namespace rz
