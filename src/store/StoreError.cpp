/*
 * Builds the store's two error types and turns each error into a sentence for a person and, for
 * some cases, a case name. The constructors are private, so other code goes through the static
 * factories, which fix the case and the values it carries. Those values count in equality, while
 * the text handed to the base class is the same for every case of a type. The sentence is looked
 * up when description() is called, not when the error is made.
 */
#include "store/StoreError.h"

#include "core/Localized.h"

namespace rz {

StoreError::StoreError(Case errorCase, std::int64_t found, std::int64_t supported)
    : Error("store error"), case_(errorCase), found_(found), supported_(supported) {}

StoreError StoreError::newerStore(std::int64_t found, std::int64_t supported) {
    return StoreError(Case::newerStore, found, supported);
}
// The numbers mean nothing in this case; fixed zeros keep two such errors equal, since operator==
// compares them too.
StoreError StoreError::unreadableManifest() {
    return StoreError(Case::unreadableManifest, 0, 0);
}
StoreError StoreError::vaultUnreadable() {
    return StoreError(Case::vaultUnreadable, 0, 0);
}
StoreError StoreError::vaultDamaged() {
    return StoreError(Case::vaultDamaged, 0, 0);
}

std::string StoreError::description() const {
    switch (case_) {
    case Case::newerStore:
        // The order of the arguments matters: found 7 and supported 5 read as "format 7; this app
        // reads up to 5".
        return L("This store was made by a newer Rizozazez Zudur (format %lld; this app reads up "
                 "to %lld). Update the app to open it.",
                 {LocalizedArgument::ungrouped(found_), LocalizedArgument::ungrouped(supported_)});
    case Case::unreadableManifest:
        return L("This folder's manifest.json can't be read, so Rizozazez Zudur won't open it as "
                 "a store. Restore it from a backup, or choose another folder.");
    case Case::vaultUnreadable:
        return L("This store's vault.sqlite isn't a database Rizozazez Zudur can read. Restore "
                 "it from a backup.");
    case Case::vaultDamaged:
        return L("This store's database file (vault.sqlite) is damaged: the store's key is "
                 "right, but the file no longer opens with it. Restore the newest backup copy "
                 "with File \u203A Restore from a Backup\u2026");
    }
    return {};
}

// The cases without a name give nullopt and are told apart by errorNumber().
std::optional<std::string> StoreError::errorCaseName() const {
    if (case_ == Case::newerStore) {
        return "newerStore";
    }
    return std::nullopt;
}

OriginalsError::OriginalsError(Case errorCase, std::string path)
    : Error("store file error"), case_(errorCase), path_(std::move(path)) {}

OriginalsError OriginalsError::alreadyExists(std::string path) {
    return OriginalsError(Case::alreadyExists, std::move(path));
}
OriginalsError OriginalsError::missing(std::string path) {
    return OriginalsError(Case::missing, std::move(path));
}
OriginalsError OriginalsError::noStoreFolder() {
    // No file is involved, so path() is empty.
    return OriginalsError(Case::noStoreFolder, {});
}
OriginalsError OriginalsError::invalidPath(std::string path) {
    return OriginalsError(Case::invalidPath, std::move(path));
}

std::string OriginalsError::description() const {
    switch (case_) {
    case Case::alreadyExists:
        return L("An original already exists at %@; originals are never overwritten.", {path_});
    case Case::missing:
        return L("The original at %@ is missing from the store. Run Verify store in Settings.",
                 {path_});
    case Case::noStoreFolder:
        return L("This store has no folder for originals (it was opened in memory).");
    case Case::invalidPath:
        // The rejected path is left out of the sentence, but path() still returns it.
        return L("A file name would have led outside the store folder, so nothing was written.");
    }
    return {};
}

std::optional<std::string> OriginalsError::errorCaseName() const {
    switch (case_) {
    case Case::alreadyExists:
        return "alreadyExists";
    case Case::missing:
        return "missing";
    case Case::invalidPath:
        return "invalidPath";
    // Listed without a name, so it falls through to the nullopt below.
    case Case::noStoreFolder:
        break;
    }
    return std::nullopt;
}

} // namespace rz
