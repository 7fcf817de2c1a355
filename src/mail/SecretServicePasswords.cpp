/*
 * Reads, saves and removes passwords in the desktop's secret service through libsecret, each found
 * by the pair of `service_` and the caller's key, which is stored as the account attribute. Every
 * operation first obtains the library, then builds the attribute table, makes a blocking call
 * without a way to cancel it, and turns a reported GError into a PasswordStoreError with the same
 * code. Small owning pointers release what GLib and libsecret return on every path, exceptions
 * included.
 */
#include "core/SecretServiceLibrary.h"
#include "mail/MailText.h"
#include "mail/PasswordStore.h"

#include <memory>

namespace rz {
namespace {

// Items are matched by their attributes alone, whatever program made them.
const SecretSchema* mailboxSecretSchema() {
    // Built once and kept for the life of the program, so the returned pointer stays valid. The
    // zeroed start leaves the attribute after the two below without a name, which is how libsecret
    // finds the end of the list.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.rizozazez.MailboxSecret";
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

// unique_ptr does not call its deleter for a null pointer, so none of these four has to handle
// null.
struct MailboxSecretErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct MailboxSecretTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct MailboxSecretValueUnref {
    // Relies on the library having been found, which holds because the methods below call
    // mailboxSecretLibrary() before they obtain a value.
    void operator()(SecretValue* value) const { SecretServiceLibrary::get()->value_unref(value); }
};
struct MailboxSecretItemsFree {
    // Drops one reference on each item and frees the list itself, so a pointer taken from the list
    // is only borrowed.
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

using MailboxSecretError = std::unique_ptr<GError, MailboxSecretErrorFree>;
using MailboxSecretTable = std::unique_ptr<GHashTable, MailboxSecretTableUnref>;
using MailboxSecretValue = std::unique_ptr<SecretValue, MailboxSecretValueUnref>;
using MailboxSecretItems = std::unique_ptr<GList, MailboxSecretItemsFree>;

// The table points into `service` and `account`, which must outlive it.
MailboxSecretTable mailboxSecretAttributes(const std::string& service, const std::string& account) {
    // A table made this way has no functions to free its keys or values, so it leaves the borrowed
    // strings alone. The casts only satisfy GLib's untyped pointers.
    MailboxSecretTable table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"),
                        const_cast<char*>(service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"),
                        const_cast<char*>(account.c_str()));
    return table;
}

MailboxSecretValue mailboxSecretValue(const SecretServiceLibrary& library,
                                      std::string_view secret) {
    // The length is passed along because a string_view need not end in a zero byte.
    return MailboxSecretValue(
        library.value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
}

// libsecret; without it no password can be kept, as when the service fails.
const SecretServiceLibrary& mailboxSecretLibrary() {
    const SecretServiceLibrary* library = SecretServiceLibrary::get();
    if (library == nullptr) {
        // Code 0 stands for a failure that came without a GError, here and in save().
        throw PasswordStoreError(0);
    }
    return *library;
}

} // namespace

std::optional<std::string> SecretServicePasswords::password(std::string_view key) {
    const SecretServiceLibrary& library = mailboxSecretLibrary();
    // The table needs zero-terminated text that lives through the call, which the key's
    // string_view cannot promise.
    const std::string account(key);
    const MailboxSecretTable attributes = mailboxSecretAttributes(service_, account);
    GError* rawError = nullptr;
    const MailboxSecretValue value(library.password_lookupv_binary_sync(
        mailboxSecretSchema(), attributes.get(), nullptr, &rawError));
    // Ownership is taken only after the call, since the call is what fills `rawError`.
    const MailboxSecretError error(rawError);
    if (error) {
        throw PasswordStoreError(error->code);
    }
    // No value and no error means that nothing is stored under this key.
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* data = library.value_get(value.get(), &length);
    if (data == nullptr) {
        return std::nullopt;
    }
    std::string secret(data, length);
    // A secret that is not valid UTF-8, perhaps written by another program, is reported as absent
    // and not as an error.
    if (!MailText::isValidUtf8(secret)) {
        return std::nullopt;
    }
    return secret;
}

void SecretServicePasswords::save(std::string_view secret, std::string_view key) {
    const SecretServiceLibrary& library = mailboxSecretLibrary();
    const std::string account(key);
    const MailboxSecretTable attributes = mailboxSecretAttributes(service_, account);
    const MailboxSecretValue value = mailboxSecretValue(library, secret);
    GError* rawError = nullptr;
    // An existing item is changed in place, keeping its label.
    const MailboxSecretItems items(
        library.service_search_sync(nullptr, mailboxSecretSchema(), attributes.get(),
                                    SECRET_SEARCH_UNLOCK, nullptr, &rawError));
    const MailboxSecretError searchError(rawError);
    if (searchError) {
        throw PasswordStoreError(searchError->code);
    }
    // GLib's empty list is a null pointer, so a null here means that no item matched and a new one
    // is created further down.
    if (items) {
        auto* item = static_cast<SecretItem*>(items->data);
        // `rawError` can be used again because it is still null: a failed search has already
        // thrown. GLib requires that of an error pointer passed in.
        const gboolean replaced =
            library.item_set_secret_sync(item, value.get(), nullptr, &rawError);
        const MailboxSecretError setError(rawError);
        // The call can report failure through its result as well as through the error, so both are
        // checked.
        if (setError || !replaced) {
            throw PasswordStoreError(setError ? setError->code : 0);
        }
        return;
    }
    // Only a new item gets this label, for example "Rizozazez: me" for the key "me"; lookups go by
    // the attributes, not by the label.
    const std::string label = "Rizozazez: " + account;
    const gboolean stored = library.password_storev_binary_sync(
        mailboxSecretSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
        value.get(), nullptr, &rawError);
    const MailboxSecretError storeError(rawError);
    if (storeError || !stored) {
        throw PasswordStoreError(storeError ? storeError->code : 0);
    }
}

// Removing a key that was never saved succeeds quietly; only a reported error throws.
void SecretServicePasswords::remove(std::string_view key) {
    const SecretServiceLibrary& library = mailboxSecretLibrary();
    const std::string account(key);
    const MailboxSecretTable attributes = mailboxSecretAttributes(service_, account);
    GError* rawError = nullptr;
    // FALSE without an error means nothing matched: there was nothing to remove.
    library.password_clearv_sync(mailboxSecretSchema(), attributes.get(), nullptr, &rawError);
    const MailboxSecretError error(rawError);
    if (error) {
        throw PasswordStoreError(error->code);
    }
}

} // namespace rz
