#pragma once

#include "sign/DER.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Where signing keys are kept, by the id of the certificate whose key they
// are (or, for imported certificates, by its fingerprint). Production uses
// this computer's Secret Service, tests a vault in memory.
class SigningKeyVault {
public:
    virtual ~SigningKeyVault() = default;

    // Keeps `key` under `id`, replacing what was there. Throws
    // Certificates::Failure::keychain when the keyring refuses.
    virtual void save(DER::ByteView key, std::string_view id) = 0;
    // The bytes kept under `id`; nothing when there are none or the keyring
    // refuses.
    virtual std::optional<DER::Bytes> load(std::string_view id) = 0;
    // Removes what is kept under `id`. Never fails.
    virtual void remove(std::string_view id) noexcept = 0;
};

// Keys in a map that lives as long as the vault; every holder of one
// instance sees the same keys. Safe from any thread.
class MemorySigningKeys : public SigningKeyVault {
public:
    MemorySigningKeys() = default;

    // The one instance for the whole process, made on first use.
    static const std::shared_ptr<MemorySigningKeys>& shared();

    void save(DER::ByteView key, std::string_view id) override;
    std::optional<DER::Bytes> load(std::string_view id) override;
    void remove(std::string_view id) noexcept override;

private:
    std::mutex lock_;
    std::map<std::string, DER::Bytes, std::less<>> keys_;
};

// Keys in this computer's Secret Service through libsecret: one item per id
// in the default collection, found by its attributes "service" and
// "account" (the id), holding the key's bytes. Nothing else is set on it, so
// it stays on this computer and opens only while the keyring is unlocked.
class SecretServiceSigningKeys : public SigningKeyVault {
public:
    // The service of self-made certificates' keys (their 32-byte scalars).
    static constexpr std::string_view selfMadeService = "Rizozazez signing key";
    // The service of imported certificates' keys (PKCS #8), by fingerprint.
    static constexpr std::string_view importedService = "Rizozazez imported signing key";

    explicit SecretServiceSigningKeys(std::string service = std::string(selfMadeService))
        : service_(std::move(service)) {}

    const std::string& service() const { return service_; }

    // Removes any item under the id first, then adds the new one; a refusal
    // throws keychain with "status" and the service's error code.
    void save(DER::ByteView key, std::string_view id) override;
    std::optional<DER::Bytes> load(std::string_view id) override;
    void remove(std::string_view id) noexcept override;

private:
    std::string service_;
};

} // namespace rz
