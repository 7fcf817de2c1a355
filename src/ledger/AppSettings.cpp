/*
 * Reads the settings from the store's keyed texts and writes them back. load starts from the
 * defaults and replaces the fields whose stored values can be used; save puts the fields under the
 * same keys. Both sides must agree on the text form: JSON strings for texts and the date, plain
 * digits for integers, true or false for flags. A new setting therefore needs a line in load and
 * in save, with the same key and matching helpers. The training wheels methods work on the fields
 * alone and do not touch the store.
 */
#include "ledger/AppSettings.h"

#include "records/EntityRecord.h"
#include "store/Store.h"

#include <charconv>
#include <functional>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

// Stored texts are JSON strings, so that any character, a double quote or a
// backslash among them, comes back as it went in. A value that is not a JSON
// string is read as its text between double quotes.
std::string settingText(const std::string& stored) {
    // Parsing without exceptions gives a discarded value on bad input, which is not a string and
    // so falls through to the plain reading below.
    const auto value = nlohmann::json::parse(stored, nullptr, false);
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // The stored text "C:\Backups" in quotes is not valid JSON, because \B is no escape, and reads
    // as C:\Backups. Text without quotes comes back unchanged, and text made up of quotes alone
    // reads as empty.
    const auto first = stored.find_first_not_of('"');
    if (first == std::string::npos) {
        return {};
    }
    return stored.substr(first, stored.find_last_not_of('"') - first + 1);
}

// With the replace handler, bytes that are not valid UTF-8 are stored as the replacement
// character; the default handler would throw and end the save.
std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string flagText(bool value) {
    return value ? "true" : "false";
}

// The whole text as a base-10 integer with an optional sign; absent otherwise.
std::optional<std::int64_t> settingInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus sign itself but no plus sign, so the sign is removed above and a
    // digit is required here. This refuses "--5" and a lone "-".
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the digits, as in "15 min", refuses the whole value. The magnitude is
    // read without its sign, so negating it cannot overflow, but the lowest 64-bit integer is
    // refused.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The field keeps its present value when nothing is stored, when the text is no integer, or when
// accepted turns the number down.
void readInteger(const std::optional<std::string>& stored, std::int64_t& field,
                 const std::function<bool(std::int64_t)>& accepted) {
    if (!stored) {
        return;
    }
    if (const auto value = settingInteger(*stored); value && accepted(*value)) {
        field = *value;
    }
}

// Only an absent value keeps the default; stored text other than exactly true turns the flag off.
void readFlag(const std::optional<std::string>& stored, bool& field) {
    if (stored) {
        field = *stored == "true";
    }
}

void readText(const std::optional<std::string>& stored, std::string& field) {
    if (stored) {
        field = settingText(*stored);
    }
}

} // namespace

AppSettings AppSettings::load(Store& store) {
    // The active business is looked up on the same connection as the values, so that the keys are
    // read for that business.
    return store.writer().read([&](Connection& connection) {
        const auto entity = store.activeEntity(connection);
        const std::optional<std::string> entityId =
            entity ? std::optional(entity->id) : std::nullopt;
        const auto stored = [&](std::string_view key) {
            return Store::setting(key, entityId, connection);
        };
        AppSettings settings;
        readInteger(stored("sources.sync_minutes"), settings.syncMinutes, [](std::int64_t value) {
            return std::find(syncChoices.begin(), syncChoices.end(), value) != syncChoices.end();
        });
        readText(stored("export.preset"), settings.exportPreset);
        readFlag(stored("export.include_xlsx"), settings.includeXLSX);
        readFlag(stored("export.include_originals"), settings.includeOriginals);
        readText(stored("signing.tsa"), settings.timestampAuthority);
        readFlag(stored("review.auto_approve"), settings.autoApprove);
        readInteger(stored("review.auto_threshold"), settings.autoApproveThreshold,
                    [](std::int64_t value) { return value >= 80 && value <= 100; });
        readFlag(stored("review.training_wheels"), settings.trainingWheels);
        // The date is stored as a JSON string, so its quotes have to come off before it is parsed.
        if (const auto since = stored("review.auto_since")) {
            settings.autoApproveSince = LocalDate::fromIso(settingText(*since));
        }
        readFlag(stored("rules.suggest"), settings.suggestRules);
        readFlag(stored("rates.fetch"), settings.fetchRates);
        readText(stored("backup.folder"), settings.backupFolder);
        readText(stored("backup.cadence"), settings.backupCadence);
        readInteger(stored("signing.lock"), settings.defaultLock,
                    [](std::int64_t value) { return value >= 1 && value <= 3; });
        readFlag(stored("network.mail_lookup"), settings.lookupMailServers);
        return settings;
    });
}

void AppSettings::save(Store& store, Instant now, LocalDate today) const {
    store.writer().write([&](Connection& connection) {
        const auto entity = store.activeEntity(connection);
        const std::optional<std::string> entityId =
            entity ? std::optional(entity->id) : std::nullopt;
        const auto put = [&](std::string_view key, const std::string& value) {
            Store::setSetting(key, value, entityId, now, connection);
        };
        put("sources.sync_minutes", std::to_string(syncMinutes));
        put("export.preset", jsonText(exportPreset));
        put("export.include_xlsx", flagText(includeXLSX));
        put("export.include_originals", flagText(includeOriginals));
        put("signing.tsa", jsonText(timestampAuthority));
        // This must run before review.auto_approve is written below; afterwards the stored flag
        // would already be true and the day would never be stamped. Saving again while the flag is
        // stored as true keeps the earlier day. The autoApproveSince field itself is neither
        // written nor updated, so a new stamp shows after the next load.
        if (autoApprove && Store::setting("review.auto_approve", entityId, connection) != "true") {
            put("review.auto_since", jsonText(today.iso()));
        }
        put("review.training_wheels", flagText(trainingWheels));
        put("rules.suggest", flagText(suggestRules));
        put("review.auto_approve", flagText(autoApprove));
        put("review.auto_threshold", std::to_string(autoApproveThreshold));
        put("rates.fetch", flagText(fetchRates));
        put("backup.folder", jsonText(backupFolder));
        put("backup.cadence", jsonText(backupCadence));
        put("signing.lock", std::to_string(defaultLock));
        put("network.mail_lookup", flagText(lookupMailServers));
    });
}

// Without a stamped day there is no end to work out, so the result is absent even while both
// switches are on.
std::optional<LocalDate> AppSettings::trainingWheelsUntil() const {
    if (!autoApprove || !trainingWheels || !autoApproveSince) {
        return std::nullopt;
    }
    return autoApproveSince->lastOfMonth();
}

bool AppSettings::inTrainingWheels(LocalDate day) const {
    const auto until = trainingWheelsUntil();
    // The last day itself still counts: switched on on the 12th of a 30-day month, the 30th is
    // inside and the 1st of the next month is not.
    return until && !(*until < day);
}

} // namespace rz
