/*
 * Turns one correction into upserts on `correction_counter`, one for the document's vendor and one
 * for its sender's domain, as far as each is known. `count` gets the domain from `senderDomain`,
 * which reads the address of the message the document came with. A document with neither leaves
 * the table untouched.
 */
#include "ledger/Corrections.h"

#include "records/DatabaseTimestamp.h"

#include <utility>
#include <vector>

namespace rz {

std::optional<std::string> Corrections::senderDomain(const DocumentRecord& document,
                                                     Connection& connection) {
    if (!document.messageId) {
        return std::nullopt;
    }
    auto address = connection.fetchValue<std::string>("SELECT from_addr FROM message WHERE id = ?",
                                                      {*document.messageId});
    if (!address) {
        return std::nullopt;
    }
    // Lowers ASCII letters only, so that "Acme.com" and "acme.com" share one counter key.
    for (auto& c : *address) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (address->find('@') == std::string::npos) {
        return std::nullopt;
    }
    std::optional<std::string> last;
    std::size_t start = 0;
    while (start <= address->size()) {
        const std::size_t end = std::min(address->find('@', start), address->size());
        if (end > start) {
            last = address->substr(start, end - start);
        }
        start = end + 1;
    }
    return last;
}

void Corrections::count(const DocumentRecord& document, std::string_view attribute,
                        std::string_view value, Instant now, Connection& connection) {
    std::vector<std::pair<std::string, std::string>> scopes;
    if (document.vendorId) {
        scopes.emplace_back("vendor", *document.vendorId);
    }
    if (auto domain = senderDomain(document, connection)) {
        scopes.emplace_back("sender_domain", std::move(*domain));
    }
    const std::string lastAt = DatabaseTimestamp::recordText(now);
    for (const auto& [scope, key] : scopes) {
        // Looks across all attributes and values of this scope and key: if one of three counters
        // is dismissed, the maximum is 1 and a fourth starts dismissed too. Without rows the
        // maximum is NULL, read as 0.
        const auto dismissed = connection.fetchValue<std::int64_t>(
            "SELECT max(dismissed) FROM correction_counter WHERE entity_id = ? AND scope = ? AND "
            "key = ?",
            {document.entityId, scope, key});
        // On conflict only the count and time change; an existing counter keeps its own
        // `dismissed`.
        connection.execute(
            "INSERT INTO correction_counter (entity_id, scope, key, attribute, value, count, "
            "last_at, dismissed) VALUES (?, ?, ?, ?, ?, 1, ?, ?)\n"
            "ON CONFLICT (entity_id, scope, key, attribute, value) DO UPDATE SET count = count + "
            "1, last_at = excluded.last_at",
            {document.entityId, scope, key, std::string(attribute), std::string(value), lastAt,
             std::int64_t{dismissed.value_or(0) != 0 ? 1 : 0}});
    }
}

} // namespace rz
