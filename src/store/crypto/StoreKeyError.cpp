/*
 * Gives a failed key operation a numbered code, an English log text and a sentence in the
 * interface language. The named factories call the private constructor, which hands the log text
 * to the base Error and keeps the case and status for the accessors. A case's number is its
 * position in the enum plus 301, while the sentences spell their codes out, so reordering the enum
 * means changing the sentences too.
 */
#include "store/crypto/StoreKeyError.h"

#include "core/Localized.h"

#include <fmt/format.h>

namespace rz {
namespace {

std::string diagnostic(StoreKeyError::Case errorCase, std::int32_t status) {
    // Enumerators count from 0, so keychain gives 301 and notRotatable, the sixth, gives 306; the
    // format then pads to four digits, as in 0301.
    const auto number = static_cast<int>(errorCase) + 301;
    if (errorCase == StoreKeyError::Case::keychain) {
        return fmt::format("QX-STORE-{:04} keyring refused (status {})", number, status);
    }
    return fmt::format("QX-STORE-{:04}", number);
}

} // namespace

// The diagnostic is built from the parameters because the base is initialised before case_ and
// status_ hold anything.
StoreKeyError::StoreKeyError(Case errorCase, std::int32_t status)
    : Error(diagnostic(errorCase, status)), case_(errorCase), status_(status) {}

StoreKeyError StoreKeyError::keychain(std::int32_t status) {
    return StoreKeyError(Case::keychain, status);
}
StoreKeyError StoreKeyError::locked() {
    return StoreKeyError(Case::locked, 0);
}
StoreKeyError StoreKeyError::wrongRecoveryKey() {
    return StoreKeyError(Case::wrongRecoveryKey, 0);
}
StoreKeyError StoreKeyError::damagedKeys() {
    return StoreKeyError(Case::damagedKeys, 0);
}
StoreKeyError StoreKeyError::rotationRunning() {
    return StoreKeyError(Case::rotationRunning, 0);
}
StoreKeyError StoreKeyError::notRotatable() {
    return StoreKeyError(Case::notRotatable, 0);
}

std::int64_t StoreKeyError::errorNumber() const {
    return static_cast<std::int64_t>(case_) + 301;
}

std::optional<std::string> StoreKeyError::errorCaseName() const {
    if (case_ == Case::keychain) {
        return "keychain";
    }
    return std::nullopt;
}

std::string StoreKeyError::code() const {
    return fmt::format("QX-STORE-{:04}", errorNumber());
}

std::string StoreKeyError::description() const {
    // notRotatable breaks out to the return after the switch, so the function still ends in a
    // sentence for a value that matches no label.
    switch (case_) {
    case Case::keychain:
        return L("QX-STORE-0301: this computer's keyring refused (status %lld).",
                 {LocalizedArgument::ungrouped(status_)});
    case Case::locked:
        return L("QX-STORE-0302: this store's key isn't in this computer's keyring (a new "
                 "computer, or a restored backup). Unlock it with its 24-word recovery key.");
    case Case::wrongRecoveryKey:
        return L("QX-STORE-0303: that recovery key doesn't open this store.");
    case Case::damagedKeys:
        return L("QX-STORE-0304: the keys in this store's manifest.json are damaged. Restore "
                 "manifest.json from a backup.");
    case Case::rotationRunning:
        return L("QX-STORE-0305: the store key is already being changed. Rizozazez Zudur "
                 "finishes it in the background.");
    case Case::notRotatable:
        break;
    }
    return L("QX-STORE-0306: this store's key can't be changed: it was made before encryption, "
             "or it is a read-only copy.");
}

} // namespace rz
