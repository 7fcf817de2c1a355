/*
 * Saves, lists and deletes a business's named presets, keeps its default preset valid, and moves
 * options between a preset and a bundle. Options are stored as JSON: presetOptionsJSON writes them
 * through to_json, and namedPresetDecoded reads them back through from_json. The members without a
 * connection open a read or write on the store, and save, list and makeDefault then pass on to
 * their static forms. The default is a setting that refers to a preset by id, so remove repairs it
 * in the same write that deletes the row.
 */
#include "export/NamedPresets.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "export/BundleOptions.h"
#include "export/Trim.h"
#include "store/Store.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <unicode/coll.h>
#include <unicode/locid.h>

namespace rz {

std::string ExportPresets::Failure::description() const {
    switch (case_) {
    case Case::nameMissing:
        return L("Give the preset a name.", {},
                 "Shown when a hand-over preset is saved without a name");
    case Case::notFound:
        return L("That preset was deleted.", {},
                 "Shown when a hand-over preset is no longer there");
    }
    // Reached only when case_ holds no named enumerator; without a default label the compiler can
    // warn about a new Case.
    return {};
}

namespace {

// Reads strictly: a missing key, a null or a number such as 1 throws DataCorrupted instead of
// falling back to the struct's default of true.
bool namedPresetFlag(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || !j.at(key).is_boolean()) {
        throw DataCorrupted(std::string("Preset options without ") + key);
    }
    return j.at(key).get<bool>();
}

// Dumping as JSON adds quotes and any escapes, so the id abc is stored as "abc", five characters
// long. Both writers of the default setting go through here, which keeps its form the same.
std::string namedPresetSettingValue(std::string_view id) {
    return nlohmann::json(std::string(id)).dump();
}

// Turns unreadable options into nullopt, so that one bad row neither breaks a listing nor blocks a
// deletion. The false argument makes the parser return a discarded value on malformed text instead
// of throwing.
std::optional<PresetOptions> namedPresetDecoded(const std::string& json) {
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    try {
        return parsed.get<PresetOptions>();
    } catch (const DataCorrupted&) {
    } catch (const nlohmann::json::exception&) {
    }
    return std::nullopt;
}

bool isBuiltinPresetId(std::string_view id) {
    for (const auto& builtin : ExportPreset::builtins()) {
        if (builtin.id == id) {
            return true;
        }
    }
    return false;
}

} // namespace

void to_json(nlohmann::json& j, const PresetOptions& options) {
    j = nlohmann::json::object();
    j["format"] = options.format;
    j["include_xlsx"] = options.includeXLSX;
    j["include_originals"] = options.includeOriginals;
    j["include_e_invoices"] = options.includeEInvoices;
    if (options.splitMB) {
        j["split_mb"] = *options.splitMB;
    }
}

void from_json(const nlohmann::json& j, PresetOptions& options) {
    if (!j.is_object() || !j.contains("format")) {
        throw DataCorrupted("Preset options without format");
    }
    options.format = j.at("format").get<ExportPreset>();
    options.includeXLSX = namedPresetFlag(j, "include_xlsx");
    options.includeOriginals = namedPresetFlag(j, "include_originals");
    options.includeEInvoices = namedPresetFlag(j, "include_e_invoices");
    // The caller's object may already hold a size; without the reset it would survive JSON that
    // has no split_mb.
    options.splitMB.reset();
    if (j.contains("split_mb") && !j.at("split_mb").is_null()) {
        // A null was already taken as absent. A number written 50.0 is refused, because the parser
        // holds it as floating point.
        if (!j.at("split_mb").is_number_integer()) {
            throw DataCorrupted("Preset options' split_mb is not a whole number");
        }
        options.splitMB = j.at("split_mb").get<std::int64_t>();
    }
}

std::string presetOptionsJSON(const PresetOptions& options) {
    return nlohmann::json(options).dump(2);
}

NamedPreset ExportPresets::save(std::string_view name, const PresetOptions& options,
                                std::string_view entityId, Instant now) {
    return store_.writer().write(
        [&](Connection& connection) { return save(name, options, entityId, now, connection); });
}

NamedPreset ExportPresets::save(std::string_view name, const PresetOptions& options,
                                std::string_view entityId, Instant now, Connection& connection) {
    // Trimming comes before the lookup, so a name typed with spaces around it finds the preset
    // already saved without them.
    const std::string kept = trimmedWhiteSpace(name);
    if (kept.empty()) {
        throw Failure::nameMissing();
    }
    // Validation runs before the database is touched, so a format that fails it leaves the stored
    // preset as it was.
    options.format.validate();
    const std::string json = presetOptionsJSON(options);
    const auto existing = Record::fetchFirst<ExportPresetRecord>(
        connection,
        {.where = "entity_id = ? AND name = ?", .arguments = {std::string(entityId), kept}});
    // Keeping the existing id lets a default setting that refers to this preset stay valid after
    // its options change.
    const ExportPresetRecord row{existing ? existing->id : UUIDv7::make(now), std::string(entityId),
                                 kept, json};
    Record::save(connection, row);
    return NamedPreset{row.id, row.entityId, kept, options};
}

std::vector<NamedPreset> ExportPresets::list(std::string_view entityId) {
    return store_.writer().read([&](Connection& connection) { return list(entityId, connection); });
}

std::vector<NamedPreset> ExportPresets::list(std::string_view entityId, Connection& connection) {
    std::vector<NamedPreset> presets;
    for (const auto& row : Record::fetchAll<ExportPresetRecord>(
             connection, {.where = "entity_id = ?", .arguments = {std::string(entityId)}})) {
        if (auto options = namedPresetDecoded(row.optionsJson)) {
            presets.push_back(NamedPreset{row.id, row.entityId, row.name, std::move(*options)});
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(Interface::locale().c_str()), status));
    // Without a collator the presets are still returned, in the order the database gave them.
    if (U_FAILURE(status) || !collator) {
        return presets;
    }
    // Secondary strength: accents count, letter case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    // Names equal at this strength, such as "Audit" and "AUDIT", keep their fetched order because
    // the sort is stable.
    std::stable_sort(presets.begin(), presets.end(), [&](const auto& a, const auto& b) {
        // Each comparison starts with a fresh code, since ICU calls do nothing when handed one
        // that already holds a failure.
        UErrorCode compared = U_ZERO_ERROR;
        return collator->compareUTF8(a.name, b.name, compared) == UCOL_LESS;
    });
    return presets;
}

void ExportPresets::remove(std::string_view presetId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        const auto row = Record::fetchOne<ExportPresetRecord>(connection, {std::string(presetId)});
        if (!row) {
            throw Failure::notFound();
        }
        // The row was copied into memory, so its id, business and options can still be read after
        // the deletion.
        Record::deleteRecord(connection, *row);
        const auto current = Store::setting(defaultSetting, row->entityId, connection);
        // The setting is JSON text with the id inside quotes, so the id is searched for within it.
        // Returning here ends only the lambda; the deletion stands.
        if (!current || current->find(row->id) == std::string::npos) {
            return;
        }
        std::string next = ExportPreset::generic().id;
        // Unreadable options, or a format whose id is not built in, leave the generic preset as
        // the new default.
        if (const auto options = namedPresetDecoded(row->optionsJson);
            options && isBuiltinPresetId(options->format.id)) {
            next = options->format.id;
        }
        Store::setSetting(defaultSetting, namedPresetSettingValue(next), row->entityId, now,
                          connection);
    });
}

void ExportPresets::makeDefault(std::string_view presetId, std::string_view entityId, Instant now) {
    store_.writer().write(
        [&](Connection& connection) { makeDefault(presetId, entityId, now, connection); });
}

void ExportPresets::makeDefault(std::string_view presetId, std::string_view entityId, Instant now,
                                Connection& connection) {
    // Built-in presets have no row to look up. A named preset of another business is treated as
    // not found.
    if (!isBuiltinPresetId(presetId)) {
        const auto row = Record::fetchOne<ExportPresetRecord>(connection, {std::string(presetId)});
        if (!row || row->entityId != entityId) {
            throw Failure::notFound();
        }
    }
    Store::setSetting(defaultSetting, namedPresetSettingValue(presetId), std::string(entityId), now,
                      connection);
}

void BundleOptions::apply(const NamedPreset& named) {
    preset = named.options.format;
    includeXLSX = named.options.includeXLSX;
    includeOriginals = named.options.includeOriginals;
    includeEInvoices = named.options.includeEInvoices;
    splitBytes.reset();
    if (named.options.splitMB) {
        // A size beyond what bytes can count is taken as the largest there is.
        constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / 1'000'000;
        const std::int64_t mb = *named.options.splitMB;
        // The limits are tested before multiplying, because signed overflow is undefined. 50 gives
        // 50,000,000 bytes; 9,223,372,036,854 is the largest count that still fits.
        splitBytes = mb > most    ? std::numeric_limits<std::int64_t>::max()
                     : mb < -most ? std::numeric_limits<std::int64_t>::min()
                                  : mb * 1'000'000;
    }
    namedPreset = std::pair(named.id, named.name);
}

PresetOptions BundleOptions::presetOptions() const {
    PresetOptions options{preset, includeXLSX, includeOriginals, includeEInvoices, std::nullopt};
    if (splitBytes) {
        constexpr std::int64_t smallest = PresetOptions::smallestSplitMB;
        constexpr std::int64_t largest = PresetOptions::largestSplitMB;
        // Clamps to the sizes a preset can hold and drops any part of a megabyte: 25,500,000 bytes
        // become 25, 9,999,999 become 10, and 200,000,000 or more become 200.
        options.splitMB = *splitBytes >= largest * 1'000'000   ? largest
                          : *splitBytes < smallest * 1'000'000 ? smallest
                                                               : *splitBytes / 1'000'000;
    }
    return options;
}

} // namespace rz
