/*
 * Closes the books of a store with SQLite triggers that abort forbidden statements, and reads back
 * the record of where such a copy came from. Marking runs in a fixed order: the setting is
 * deleted, the trigger script is executed, then manifest.json is rewritten. Reading looks at the
 * manifest alone and not at the triggers.
 */
#include "store/BundleCopy.h"

#include <string>

namespace rz {

namespace {

// Builds one trigger whose body aborts the statement that fired it, which undoes that statement's
// changes. The texts are pasted in unescaped, so the refusal message must not contain a single
// quote.
std::string refusingTrigger(std::string_view name, std::string_view event) {
    std::string statement = "CREATE TRIGGER ";
    statement += name;
    statement += " BEFORE ";
    statement += event;
    statement += "\nBEGIN SELECT RAISE(ABORT, '";
    statement += bundleCopyRefusal;
    statement += "'); END;";
    return statement;
}

// UPDATE OF fires only when a statement's SET list names one of the columns, so a column left out
// of these lists stays writable.
std::string triggerScript() {
    return refusingTrigger("bundle_copy_no_new_document", "INSERT ON document") + "\n" +
           refusingTrigger("bundle_copy_no_delete", "DELETE ON document") + "\n" +
           refusingTrigger("bundle_copy_no_change",
                           "UPDATE OF status, kind, ledger_no, entity_id, period_id, category_id, "
                           "vendor_id,\n    net_minor, vat_minor, total_minor, currency, doc_date, "
                           "due_date,\n    counterparty_name, doc_number, vat_treatment, "
                           "net_base_minor, vat_base_minor,\n    total_base_minor, rate_to_base, "
                           "frozen ON document") +
           "\n" + refusingTrigger("bundle_copy_no_correction", "INSERT ON field") + "\n" +
           refusingTrigger("bundle_copy_no_close", "UPDATE OF status, last_seq ON period") + "\n" +
           refusingTrigger("bundle_copy_no_source", "INSERT ON source") + "\n" +
           refusingTrigger("bundle_copy_no_entity_change",
                           "UPDATE OF name, legal_name, country, base_currency, vat_number,\n    "
                           "fiscal_year_start_month, vat_scheme, accountant_contact_id,\n    "
                           "accountant_may_close, archived, deleted_at ON entity");
}

} // namespace

void markAsBundleCopy(Store& store, const BundleCopyInfo& info, std::string_view accountant) {
    if (!store.folder()) {
        return;
    }
    // Only the store-wide row goes; a row with the same key under a business would stay.
    store.writer().write([](Connection& connection) {
        connection.execute("DELETE FROM setting WHERE key = ? AND entity_id IS NULL",
                           {std::string(Store::madeOnSetting)});
    });
    store.writer().write([](Connection& connection) { connection.execute(triggerScript()); });
    const std::string computerKey = store.computerKey();
    StoreManifest::update(*store.folder() / "manifest.json", [&](StoreManifest& manifest) {
        manifest.bundle = info;
        // Assigning a new map drops the profiles of other computers instead of adding to them.
        manifest.profiles = std::map<std::string, std::string>{
            {computerKey, std::string(Profile::accountantPrefix) + std::string(accountant)}};
    });
}

std::optional<BundleCopyInfo> bundleCopy(const Store& store) {
    if (!store.folder()) {
        return std::nullopt;
    }
    try {
        return StoreManifest::read(*store.folder() / "manifest.json").bundle;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace rz
