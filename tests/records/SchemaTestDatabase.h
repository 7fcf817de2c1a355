#pragma once

#include "records/Database.h"
#include "records/DatabaseError.h"
#include "records/Migrator.h"
#include "records/Schema.h"
#include "records/SearchTokenizer.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::schema_test {

// The store's connection setup as far as the schema needs it.
inline void registerTokenizer(Connection& connection) {
    SearchTokenizer::registerOn(connection.handle());
}

// The first `count` migrations: the state an older version of the system left.
inline Migrator migratorThrough(std::size_t count) {
    const auto& all = Schema::migrations();
    return Schema::migrator(std::span(all).first(std::min(count, all.size())));
}

// A database opened the way the store opens one, with or without the
// tokenizer, on which each call runs in autocommit mode on the writer.
class SchemaDatabase {
public:
    explicit SchemaDatabase(std::string path = ":memory:", bool withTokenizer = true)
        : database_(configuration(std::move(path), withTokenizer)) {}

    std::vector<std::string> migrate() { return Schema::migrator().migrate(database_); }
    std::vector<std::string> migrateThrough(std::size_t count) {
        return migratorThrough(count).migrate(database_);
    }

    void run(std::string_view sql, const Arguments& arguments = {}) {
        database_.writeWithoutTransaction(
            [&](Connection& connection) { connection.execute(sql, arguments); });
    }

    // The database's message when the statement is refused; empty when it runs.
    std::string refusal(std::string_view sql, const Arguments& arguments = {}) {
        try {
            run(sql, arguments);
        } catch (const DatabaseError& error) {
            return error.message();
        }
        return {};
    }

    std::vector<Row> rows(std::string_view sql, const Arguments& arguments = {}) {
        return database_.writeWithoutTransaction(
            [&](Connection& connection) { return connection.fetchAll(sql, arguments); });
    }

    // The first column of every row, as text ("NULL" for NULL).
    std::vector<std::string> texts(std::string_view sql, const Arguments& arguments = {}) {
        std::vector<std::string> result;
        for (const auto& row : rows(sql, arguments)) {
            const auto& value = row[0];
            switch (value.storage()) {
            case DatabaseValue::Storage::null:
                result.push_back("NULL");
                break;
            case DatabaseValue::Storage::integer:
                result.push_back(std::to_string(value.integer()));
                break;
            case DatabaseValue::Storage::real:
                result.push_back(std::to_string(value.real()));
                break;
            default:
                result.push_back(row.get<std::string>(0));
            }
        }
        return result;
    }

    std::vector<std::string> applied() {
        return database_.writeWithoutTransaction(
            [](Connection& connection) { return Migrator::appliedIdentifiers(connection); });
    }

    Database& database() { return database_; }

private:
    static DatabaseConfiguration configuration(std::string path, bool withTokenizer) {
        DatabaseConfiguration configuration;
        configuration.path = std::move(path);
        configuration.readerCount = 0;
        if (withTokenizer) {
            configuration.prepareConnection.push_back(registerTokenizer);
        }
        return configuration;
    }

    Database database_;
};

// Two businesses with the rows most tests refer to: source s1, vendor v1,
// category c1, open period p1 and closed period p2 of business e1, and the
// unnumbered, unfrozen documents d1 and d2 of e1 and d3 of e2.
inline void seed(SchemaDatabase& db) {
    db.run(R"sql(
INSERT INTO entity (id, name, country, base_currency, created_at) VALUES
    ('e1', 'Atelier', 'FR', 'EUR', '2025-03-01T09:30:00Z'),
    ('e2', 'Dar', 'MA', 'MAD', '2025-03-01T09:30:00Z');
INSERT INTO source (id, entity_id, kind, display_name, created_at)
    VALUES ('s1', 'e1', 'imap', 'Mail', '2025-03-01T09:30:00Z');
INSERT INTO category (id, entity_id, name, kind) VALUES ('c1', 'e1', 'Office', 'expense');
INSERT INTO vendor (id, entity_id, name, normalized_name) VALUES ('v1', 'e1', 'ACME', 'acme');
INSERT INTO period (id, entity_id, kind, start_date, end_date) VALUES
    ('p1', 'e1', 'month', '2025-01-01', '2025-01-31');
INSERT INTO period (id, entity_id, kind, start_date, end_date, status, last_seq) VALUES
    ('p2', 'e1', 'month', '2024-12-01', '2024-12-31', 'closed', 5);
INSERT INTO document (id, entity_id, kind, origin_kind, received_at, created_at, updated_at)
VALUES
    ('d1', 'e1', 'invoice', 'manual', '2025-03-01T09:30:00Z', '2025-03-01T09:30:00Z',
     '2025-03-01T09:30:00Z'),
    ('d2', 'e1', 'receipt', 'folder', '2025-03-01T09:30:00Z', '2025-03-01T09:30:00Z',
     '2025-03-01T09:30:00Z'),
    ('d3', 'e2', 'invoice', 'attachment', '2025-03-01T09:30:00Z', '2025-03-01T09:30:00Z',
     '2025-03-01T09:30:00Z');
)sql");
}

} // namespace rz::schema_test
