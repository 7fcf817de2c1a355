#include "store/crypto/SecretServiceKEKStore.h"

#include "core/SecretServiceLibrary.h"
#include "store/crypto/StoreKeyError.h"

#include <memory>
#include <string>

namespace rz {
namespace {

constexpr const char* contentType = "application/octet-stream";

// Matching by attributes alone, not by schema name, finds an item whatever
// program made it, as the service and account name it.
const SecretSchema* storeKeySchema() {
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.rizozazez.StoreKey";
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[2] = {"comment", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct TableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { SecretServiceLibrary::get()->value_unref(value); }
};
struct ItemListFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

using ErrorPointer = std::unique_ptr<GError, ErrorFree>;
using TablePointer = std::unique_ptr<GHashTable, TableUnref>;
using ValuePointer = std::unique_ptr<SecretValue, ValueUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;

// The attributes that find a store's item. The table points into `account`,
// which must outlive it.
TablePointer lookupAttributes(const std::string& account) {
    TablePointer table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"),
                        const_cast<char*>(SecretServiceKEKStore::service.data()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"),
                        const_cast<char*>(account.c_str()));
    return table;
}

// Whether the error says that no Secret Service answered: no session bus, no
// service on it, or a call that timed out. Such a computer keeps no keys.
bool nobodyAnswered(const GError* error) {
    return error->domain == G_IO_ERROR || error->domain == G_DBUS_ERROR;
}

ValuePointer secretOf(const SecretServiceLibrary& secret, const SymmetricKey& key) {
    const auto bytes = key.bytes();
    return ValuePointer(secret.value_new(reinterpret_cast<const gchar*>(bytes.data()),
                                         static_cast<gssize>(bytes.size()), contentType));
}

// Replaces the secret of an existing item; false when there is none or the
// service refused.
bool replaceSecret(const SecretServiceLibrary& secret, const SymmetricKey& key,
                   const std::string& account) {
    const TablePointer attributes = lookupAttributes(account);
    GError* rawError = nullptr;
    const ItemList items(secret.service_search_sync(nullptr, storeKeySchema(), attributes.get(),
                                                    SECRET_SEARCH_UNLOCK, nullptr, &rawError));
    const ErrorPointer searchError(rawError);
    if (searchError || !items) {
        return false;
    }
    const ValuePointer value = secretOf(secret, key);
    auto* item = static_cast<SecretItem*>(items->data);
    const gboolean replaced = secret.item_set_secret_sync(item, value.get(), nullptr, &rawError);
    const ErrorPointer setError(rawError);
    return replaced && !setError;
}

} // namespace

std::optional<SymmetricKey> SecretServiceKEKStore::load(std::string_view storeID) {
    const SecretServiceLibrary* secret = SecretServiceLibrary::get();
    if (secret == nullptr) {
        // Without libsecret no Secret Service can answer.
        return std::nullopt;
    }
    const std::string account(storeID);
    const TablePointer attributes = lookupAttributes(account);
    GError* rawError = nullptr;
    const ValuePointer value(secret->password_lookupv_binary_sync(storeKeySchema(), attributes.get(),
                                                                 nullptr, &rawError));
    const ErrorPointer error(rawError);
    if (error) {
        if (nobodyAnswered(error.get())) {
            return std::nullopt;
        }
        throw StoreKeyError::keychain(error->code);
    }
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* data = secret->value_get(value.get(), &length);
    if (data == nullptr || length != SymmetricKey::size) {
        throw StoreKeyError::keychain(0);
    }
    return SymmetricKey(std::span<const std::uint8_t, SymmetricKey::size>(
        reinterpret_cast<const std::uint8_t*>(data), SymmetricKey::size));
}

void SecretServiceKEKStore::save(const SymmetricKey& key, std::string_view storeID) {
    const SecretServiceLibrary* secret = SecretServiceLibrary::get();
    if (secret == nullptr) {
        throw StoreKeyError::keychain(0);
    }
    const std::string account(storeID);
    if (replaceSecret(*secret, key, account)) {
        return;
    }
    // An item that could not be updated is removed first, so that the new
    // one is the only item the store id finds.
    remove(storeID);
    const TablePointer attributes = lookupAttributes(account);
    g_hash_table_insert(attributes.get(), const_cast<char*>("comment"),
                        const_cast<char*>(comment.data()));
    const ValuePointer value = secretOf(*secret, key);
    GError* rawError = nullptr;
    const gboolean stored = secret->password_storev_binary_sync(
        storeKeySchema(), attributes.get(), SECRET_COLLECTION_DEFAULT, service.data(), value.get(),
        nullptr, &rawError);
    const ErrorPointer error(rawError);
    if (error) {
        throw StoreKeyError::keychain(error->code);
    }
    if (!stored) {
        throw StoreKeyError::keychain(0);
    }
}

void SecretServiceKEKStore::remove(std::string_view storeID) noexcept {
    try {
        const SecretServiceLibrary* secret = SecretServiceLibrary::get();
        if (secret == nullptr) {
            return;
        }
        const std::string account(storeID);
        const TablePointer attributes = lookupAttributes(account);
        GError* rawError = nullptr;
        secret->password_clearv_sync(storeKeySchema(), attributes.get(), nullptr, &rawError);
        const ErrorPointer ignored(rawError);
    } catch (...) {
        // Removing reports nothing: a key that stays is only one more way in
        // that the recovery words also give.
    }
}

} // namespace rz
