// The search line is typed by the user: whatever it holds, the SQL it stands
// for must be the system's own text with every typed value bound as an
// argument, and its full-text match texts must be well-formed queries of the
// index, never a syntax error and never an operator the user typed.
#include "search/SearchQuery.h"

#include <cstdint>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace {

sqlite3* schema() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    const char* tables =
        "CREATE TABLE document(id TEXT, kind TEXT, status TEXT, ledger_no INTEGER, currency TEXT,"
        " total_minor INTEGER, net_minor INTEGER, vat_minor INTEGER, total_base_minor INTEGER,"
        " doc_number TEXT, doc_date TEXT, category_id TEXT, vat_treatment TEXT, message_id TEXT,"
        " origin_kind TEXT, notes TEXT, original_path TEXT);"
        "CREATE TABLE category(id TEXT, name TEXT, accountant_code TEXT);"
        "CREATE TABLE signature_event(document_id TEXT);"
        "CREATE TABLE document_origin(document_id TEXT, message_id TEXT);"
        "CREATE VIRTUAL TABLE document_fts USING fts5(document_id UNINDEXED, vendor, counterparty,"
        " doc_number, body);"
        "CREATE VIRTUAL TABLE message_fts USING fts5(message_id UNINDEXED, subject, from_name,"
        " from_addr);"
        "INSERT INTO document_fts VALUES ('a', 'acme', 'x', 'INV-1', 'coffee');"
        "INSERT INTO message_fts VALUES ('m', 'hello', 'acme', 'a@b.c');";
    if (sqlite3_exec(db, tables, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::abort();
    }
    return db;
}

// Runs `sql` with `arguments` bound in order; any failure to prepare, bind or
// step is a fault of the query builder.
void run(sqlite3* db, const std::string& sql, const std::vector<std::string>& arguments) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        std::abort();
    }
    if (sqlite3_bind_parameter_count(statement) != static_cast<int>(arguments.size())) {
        std::abort();
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        sqlite3_bind_text(statement, static_cast<int>(i + 1), arguments[i].data(),
                          static_cast<int>(arguments[i].size()), SQLITE_TRANSIENT);
    }
    int status = SQLITE_ROW;
    while (status == SQLITE_ROW) {
        status = sqlite3_step(statement);
    }
    if (status != SQLITE_DONE) {
        std::abort();
    }
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sqlite3* db = schema();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto today = *rz::LocalDate::make(2026, 2, 10);
    const auto query = rz::SearchQuery::parse(line, today, 4);
    if (query != rz::SearchQuery::parse(line, today, 4)) {
        std::abort();
    }
    for (const auto& clause : query.clauses) {
        run(db, "SELECT 1 FROM document d WHERE " + clause.sql, clause.arguments);
    }
    if (query.match) {
        run(db, "SELECT document_id FROM document_fts WHERE document_fts MATCH ?", {*query.match});
    }
    if (query.fromMatch) {
        run(db, "SELECT message_id FROM message_fts WHERE message_fts MATCH ?", {*query.fromMatch});
    }
    for (const auto& filter : query.filters) {
        if (filter.span.lower >= filter.span.upper) {
            std::abort();
        }
        rz::SearchQuery::togglingNegation(filter, line);
        rz::SearchQuery::replacing(filter, std::nullopt, line);
    }
    return 0;
}
