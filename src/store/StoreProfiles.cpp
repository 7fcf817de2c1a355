/*
 * Decides whether this computer works in a store as its owner or as an accountant, and keeps the
 * record of finished onboarding. Two places are consulted: the made-on setting in the database,
 * which wins, and the manifest's profile entries, keyed by computer. Manifest changes go through
 * StoreManifest::update, so entries of other computers survive. A store without a folder has no
 * manifest: it reads as owner and onboarded, and changes to it do nothing.
 */
#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {

Profile Store::profile() const {
    if (!folder_) {
        return Profile::owner();
    }
    // The made-on computer is the owner's whatever the manifest says.
    if (const_cast<Store*>(this)->madeOnThisComputer()) {
        return Profile::owner();
    }
    std::optional<Manifest> manifest;
    try {
        manifest = StoreManifest::read(*folder_ / "manifest.json");
    } catch (const std::exception&) {
        // Owner rights are never granted on a manifest that cannot be read:
        // the recovery words switch back to the owner's profile.
        return Profile::accountant("");
    }
    if (!manifest->profiles) {
        return Profile::owner();
    }
    const auto entry = manifest->profiles->find(computer_.key);
    if (entry == manifest->profiles->end() || entry->second == "owner") {
        return Profile::owner();
    }
    // What follows the prefix is the accountant's name. A value that is neither "owner" nor
    // prefixed falls through to a nameless accountant, so an unknown entry does not give owner
    // rights.
    if (entry->second.rfind(Profile::accountantPrefix, 0) == 0) {
        return Profile::accountant(entry->second.substr(Profile::accountantPrefix.size()));
    }
    return Profile::accountant("");
}

// The setting holds a JSON string, quotes included, as recordMadeOn writes it. A missing setting,
// a failed read and a value of another type all give nullopt.
std::optional<std::string> Store::madeOn() {
    try {
        const auto value = writer_->read([](Connection& connection) {
            return setting(madeOnSetting, std::nullopt, connection);
        });
        if (!value) {
            return std::nullopt;
        }
        const auto decoded = nlohmann::json::parse(*value);
        if (!decoded.is_string()) {
            return std::nullopt;
        }
        return decoded.get<std::string>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An empty computer key never matches, even if an empty one was recorded.
bool Store::madeOnThisComputer() {
    const auto key = madeOn();
    return key && !computer_.key.empty() && *key == computer_.key;
}

// Replaces any earlier value without asking; openLoaded calls it only when madeOn gives nothing.
void Store::recordMadeOn(std::string_view key, Instant at) {
    const std::string json = nlohmann::json(std::string(key)).dump();
    writer_->write([&](Connection& connection) {
        setSetting(madeOnSetting, json, std::nullopt, at, connection);
    });
}

void Store::setProfile(const Profile& profile) {
    if (!folder_) {
        return;
    }
    // profile() would ignore such an entry on the made-on computer, so it is refused instead of
    // stored without effect.
    if (profile.isAccountant() && madeOnThisComputer()) {
        throw ProfileFailure(ProfileFailure::Case::madeOnThisComputer);
    }
    StoreManifest::update(*folder_ / "manifest.json", [&](StoreManifest& manifest) {
        if (!manifest.profiles) {
            manifest.profiles.emplace();
        }
        (*manifest.profiles)[computer_.key] = profile.stored();
    });
}

// Every check comes before setProfile, so a refusal leaves the manifest as it was. setProfile
// itself does not ask for the recovery words.
void Store::changeProfile(const Profile& profile, const RecoveryKey& recovery) {
    if (!folder_) {
        return;
    }
    const Manifest manifest = StoreManifest::read(*folder_ / "manifest.json");
    if (manifest.bundle) {
        throw ProfileFailure(ProfileFailure::Case::bundleCopy);
    }
    if (!manifest.encryption) {
        throw ProfileFailure(ProfileFailure::Case::noRecoveryKey);
    }
    if (!manifest.encryption->accepts(recovery)) {
        throw StoreKeyError::wrongRecoveryKey();
    }
    if (profile.isAccountant()) {
        const std::string& name = *profile.name();
        if (name.find_first_not_of(" \t") == std::string::npos) {
            throw ProfileFailure(ProfileFailure::Case::nameMissing);
        }
    }
    setProfile(profile);
}

void Store::markOnboarded(const std::vector<std::string>& skipped, Instant at) {
    if (!folder_) {
        return;
    }
    // The manifest accepts only whole seconds when decoded, so 12:00:05.9 is stored as 12:00:05.
    const Instant whole = std::chrono::floor<std::chrono::seconds>(at);
    StoreManifest::update(*folder_ / "manifest.json", [&](StoreManifest& manifest) {
        manifest.onboarding = StoreManifest::Onboarding{whole, skipped};
    });
}

// False means that the manifest was read and has no onboarding section; one that cannot be read
// counts as onboarded.
bool Store::isOnboarded() const {
    if (!folder_) {
        return true;
    }
    try {
        return StoreManifest::read(*folder_ / "manifest.json").onboarding.has_value();
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace rz
