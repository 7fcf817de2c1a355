#include "core/Localized.h"
#include "core/SecretServiceLibrary.h"
#include "sign/CertificatesFailure.h"
#include "sign/SigningKeyVault.h"

#include <openssl/crypto.h>

namespace rz {
namespace {

// Items are matched by their attributes alone, whatever program made them.
const SecretSchema* signingKeySchema() {
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.rizozazez.SigningKey";
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

struct SigningKeyErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct SigningKeyTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SigningKeyValueUnref {
    void operator()(SecretValue* value) const { SecretServiceLibrary::get()->value_unref(value); }
};

using SigningKeyError = std::unique_ptr<GError, SigningKeyErrorFree>;
using SigningKeyTable = std::unique_ptr<GHashTable, SigningKeyTableUnref>;
using SigningKeyValue = std::unique_ptr<SecretValue, SigningKeyValueUnref>;

// The table points into `service` and `account`, which must outlive it.
SigningKeyTable signingKeyAttributes(const std::string& service, const std::string& account) {
    SigningKeyTable table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"),
                        const_cast<char*>(service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"),
                        const_cast<char*>(account.c_str()));
    return table;
}

} // namespace

void SecretServiceSigningKeys::save(DER::ByteView key, std::string_view id) {
    const SecretServiceLibrary* secret = SecretServiceLibrary::get();
    if (secret == nullptr) {
        // Without libsecret no Secret Service can keep the key.
        throw CertificatesFailure::keychain(L("status %lld", {LocalizedArgument::ungrouped(0)}));
    }
    // An older item under the id must never be the one a later load finds.
    remove(id);
    const std::string account(id);
    const SigningKeyTable attributes = signingKeyAttributes(service_, account);
    const SigningKeyValue value(secret->value_new(reinterpret_cast<const gchar*>(key.data()),
                                                  static_cast<gssize>(key.size()),
                                                  "application/octet-stream"));
    GError* rawError = nullptr;
    const gboolean stored = secret->password_storev_binary_sync(
        signingKeySchema(), attributes.get(), SECRET_COLLECTION_DEFAULT, service_.c_str(),
        value.get(), nullptr, &rawError);
    const SigningKeyError error(rawError);
    if (error || !stored) {
        throw CertificatesFailure::keychain(
            L("status %lld", {LocalizedArgument::ungrouped(error ? error->code : 0)}));
    }
}

std::optional<DER::Bytes> SecretServiceSigningKeys::load(std::string_view id) {
    const SecretServiceLibrary* secret = SecretServiceLibrary::get();
    if (secret == nullptr) {
        return std::nullopt;
    }
    const std::string account(id);
    const SigningKeyTable attributes = signingKeyAttributes(service_, account);
    GError* rawError = nullptr;
    const SigningKeyValue value(secret->password_lookupv_binary_sync(
        signingKeySchema(), attributes.get(), nullptr, &rawError));
    const SigningKeyError error(rawError);
    if (error || !value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* data = secret->value_get(value.get(), &length);
    if (data == nullptr) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    return DER::Bytes(bytes, bytes + length);
}

void SecretServiceSigningKeys::remove(std::string_view id) noexcept {
    try {
        const SecretServiceLibrary* secret = SecretServiceLibrary::get();
        if (secret == nullptr) {
            return;
        }
        const std::string account(id);
        const SigningKeyTable attributes = signingKeyAttributes(service_, account);
        GError* rawError = nullptr;
        secret->password_clearv_sync(signingKeySchema(), attributes.get(), nullptr, &rawError);
        const SigningKeyError ignored(rawError);
    } catch (...) {
        // Removing reports nothing; an item that stays is found and replaced
        // by the next save under the id.
    }
}

} // namespace rz
