#include "ledger/LedgerOrderFunction.h"

#include "ledger/Ledger.h"
#include "records/DatabaseError.h"

#include <sqlite3.h>

#include <limits>
#include <cstdint>
#include <string_view>

namespace rz {

namespace {

// Regular numbers map below zero and supplements from zero up, each by its
// sequence (never negative): one integer per number, in the same order as
// the pairs, with nothing lost.
void ledgerOrder(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int length = sqlite3_value_bytes(arguments[0]);
    const auto [kind, sequence] =
        Ledger::sortKey(std::string_view(text ? text : "", static_cast<std::size_t>(length)));
    sqlite3_result_int64(context, kind == 0 ? std::numeric_limits<std::int64_t>::min() + sequence
                                            : sequence);
}

} // namespace

void registerLedgerOrder(Connection& connection) {
    const int result = sqlite3_create_function_v2(
        connection.handle(), "ledger_order", 1,
        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, &ledgerOrder, nullptr,
        nullptr, nullptr);
    if (result != SQLITE_OK) {
        throw DatabaseError::sqlite(result, sqlite3_errmsg(connection.handle()));
    }
}

} // namespace rz
