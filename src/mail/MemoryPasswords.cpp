/*
 * Keeps secrets by key in memory, each access under one lock, and words the error that carries a
 * keyring status.
 */
#include "core/Localized.h"
#include "mail/PasswordStore.h"

namespace rz {

PasswordStoreError::PasswordStoreError(std::int64_t status)
    : Error("keyring status " + std::to_string(status)), status_(status) {}

std::string PasswordStoreError::description() const {
    return L("The keyring refused (status %lld).", {LocalizedArgument::ungrouped(status_)},
             "The value is the keyring's own error code");
}

std::optional<std::string> MemoryPasswords::password(std::string_view key) {
    std::lock_guard guard(lock_);
    const auto found = items_.find(key);
    if (found == items_.end()) {
        return std::nullopt;
    }
    // The copy is made before the guard is released, so later changes to the map cannot reach the
    // caller's string.
    return found->second;
}

void MemoryPasswords::save(std::string_view secret, std::string_view key) {
    std::lock_guard guard(lock_);
    items_.insert_or_assign(std::string(key), std::string(secret));
}

// An absent key is not an error.
void MemoryPasswords::remove(std::string_view key) {
    std::lock_guard guard(lock_);
    if (const auto found = items_.find(key); found != items_.end()) {
        items_.erase(found);
    }
}

} // namespace rz
