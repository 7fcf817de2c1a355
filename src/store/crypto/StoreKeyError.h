#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// The failure of every operation on a store's keys: this computer's keyring
// refusing, a store whose key-encryption key is not here, wrong recovery
// words, damaged seals in the manifest, and the two refusals of starting a
// key rotation. `description()` is the sentence shown to the user.
class StoreKeyError : public Error {
public:
    enum class Case {
        keychain,         // the keyring refused; carries its numeric status
        locked,           // no usable key-encryption key on this computer
        wrongRecoveryKey, // the recovery words do not open the store
        damagedKeys,      // the manifest's key material cannot be read
        rotationRunning,  // a key rotation was already begun
        notRotatable,     // no encryption, or a read-only copy
    };

    static StoreKeyError keychain(std::int32_t status);
    static StoreKeyError locked();
    static StoreKeyError wrongRecoveryKey();
    static StoreKeyError damagedKeys();
    static StoreKeyError rotationRunning();
    static StoreKeyError notRotatable();

    Case errorCase() const { return case_; }
    // The keyring's status for `keychain`, 0 for the other cases.
    std::int32_t status() const { return status_; }

    // "QX-STORE-0301" to "QX-STORE-0306".
    std::string code() const;
    // The code and the sentence, in the interface language.
    std::string description() const;

    bool operator==(const StoreKeyError& other) const {
        return case_ == other.case_ && status_ == other.status_;
    }

    // Logged as "Store.StoreKeyError#" and the code's number (301 to 306).
    std::string errorDomain() const override { return "Store.StoreKeyError"; }
    std::int64_t errorNumber() const override;
    std::optional<std::string> errorCaseName() const override;

private:
    StoreKeyError(Case errorCase, std::int32_t status);

    Case case_;
    std::int32_t status_;
};

} // namespace rz
