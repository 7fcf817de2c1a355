#pragma once

#include "core/Error.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Mailbox secrets (a password, or an OAuth refresh token) by an opaque text
// key (the mailbox's account key). They never go into the store's database
// or the log: production keeps them in this computer's keyring, tests in memory.
class PasswordStore {
public:
    virtual ~PasswordStore() = default;

    // The secret under `key`; nothing when none is stored. Throws
    // PasswordStoreError when the keyring refuses.
    virtual std::optional<std::string> password(std::string_view key) = 0;
    // Keeps `secret` under `key`, replacing any earlier one. Throws
    // PasswordStoreError when the keyring refuses.
    virtual void save(std::string_view secret, std::string_view key) = 0;
    // Removes the secret under `key` if there is one; a missing one is no
    // error. Throws PasswordStoreError when the keyring refuses, so that a
    // secret left behind is never taken for one that is gone.
    virtual void remove(std::string_view key) = 0;
};

// The keyring refused: locked, access denied, or no keyring service answering.
class PasswordStoreError : public Error {
public:
    explicit PasswordStoreError(std::int64_t status);

    // The keyring's own error code (0 when it gave none).
    std::int64_t status() const { return status_; }
    // "The keyring refused (status N).", in the interface language.
    std::string description() const;

    std::string errorDomain() const override { return "MailEngine.PasswordStoreError"; }
    std::int64_t errorNumber() const override { return 1; }

    bool operator==(const PasswordStoreError& other) const { return status_ == other.status_; }

private:
    std::int64_t status_;
};

// Secrets in a map that lives as long as the store. Safe from any thread.
class MemoryPasswords : public PasswordStore {
public:
    explicit MemoryPasswords(std::map<std::string, std::string, std::less<>> items = {})
        : items_(std::move(items)) {}

    std::optional<std::string> password(std::string_view key) override;
    void save(std::string_view secret, std::string_view key) override;
    void remove(std::string_view key) override;

private:
    std::mutex lock_;
    std::map<std::string, std::string, std::less<>> items_;
};

// Secrets in this computer's Secret Service (GNOME Keyring, KWallet) through
// libsecret: one item per key in the default collection, found by its
// attributes "service" (this store's service name) and "account" (the key),
// labelled "Rizozazez: " and the key when first added, holding the secret's
// UTF-8 bytes. Saving changes an existing item in place; nothing else is set
// on it, so it stays on this computer and opens only while the keyring is
// unlocked. Holds no state: any thread may use it.
class SecretServicePasswords : public PasswordStore {
public:
    // The service of every mailbox secret.
    static constexpr std::string_view mailboxService = "Rizozazez mailbox";

    explicit SecretServicePasswords(std::string service = std::string(mailboxService))
        : service_(std::move(service)) {}

    const std::string& service() const { return service_; }

    // A stored secret that is not UTF-8 reads as nothing.
    std::optional<std::string> password(std::string_view key) override;
    void save(std::string_view secret, std::string_view key) override;
    void remove(std::string_view key) override;

private:
    std::string service_;
};

} // namespace rz
