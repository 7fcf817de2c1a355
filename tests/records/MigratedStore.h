#pragma once

#include "SchemaTestDatabase.h"
#include "support/TemporaryFolder.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "records/Record.h"
#include "records/Row.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::record_test {

inline Instant at(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) +
           seconds(second);
}

inline LocalDate day(std::string_view iso) {
    return *LocalDate::fromIso(iso);
}

// An enumeration's cases in their order, each with its raw text; both ways.
template <class E>
void expectRawTexts(const std::vector<std::pair<E, std::string_view>>& expected) {
    ASSERT_EQ(allCases<E>().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ(allCases<E>()[i], expected[i].first);
        EXPECT_EQ(toRaw(expected[i].first), expected[i].second);
        EXPECT_EQ(fromRaw<E>(expected[i].second), expected[i].first);
    }
}

// A store database in a temporary folder with every migration applied and the
// rows of schema_test::seed: businesses e1 and e2, source s1, category c1,
// vendor v1, open period p1 and closed period p2, documents d1, d2 (of e1)
// and d3 (of e2).
class MigratedStore : public ::testing::Test {
protected:
    MigratedStore() : store_(folder_.file("store.sqlite")) {
        store_.migrate();
        schema_test::seed(store_);
    }

    template <class Body>
    auto write(Body body) {
        return store_.database().write(body);
    }

    template <class Body>
    auto read(Body body) {
        return store_.database().read(body);
    }

    // Inserts the record and reads it back by key; then updates the row to
    // `changed` (same key) and reads that back.
    template <RizozazezRecord R>
    void expectRoundTrip(const R& record, const R& changed) {
        write([&](Connection& db) { Record::insert(db, record); });
        EXPECT_EQ(fetch(record), record) << "after the insert";
        write([&](Connection& db) { Record::update(db, changed); });
        EXPECT_EQ(fetch(changed), changed) << "after the update";
    }

    template <RizozazezRecord R>
    std::optional<R> fetch(const R& record) {
        return read([&](Connection& db) { return Record::fetchOne<R>(db, detail::keyOf(record)); });
    }

    // The stored row of `record` read as a record, with `column` holding
    // `value` in place of its stored value: how the field reads that value
    // whatever the table's constraints would let through.
    template <RizozazezRecord R>
    std::optional<R> readWithColumnValue(const R& record, std::string_view column,
                                         const DatabaseValue& value) {
        const auto& layout = detail::layoutOf<R>();
        bool found = false;
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < layout.columns.size(); ++i) {
            sql += i > 0 ? ", " : "";
            if (layout.columns[i] == column) {
                sql += "? AS ";
                found = true;
            }
            sql += layout.columns[i];
        }
        if (!found) {
            ADD_FAILURE() << "table " << layout.table << " has no record column " << column;
            return std::nullopt;
        }
        sql += " FROM " + layout.table + " WHERE ";
        for (std::size_t i = 0; i < layout.primaryKey.size(); ++i) {
            sql += (i > 0 ? " AND " : "") + layout.columns[layout.primaryKey[i]] + " = ?";
        }
        Arguments arguments{value};
        for (auto& keyValue : detail::keyOf(record)) {
            arguments.push_back(std::move(keyValue));
        }
        const auto records =
            read([&](Connection& db) { return Record::fetchAllFromSql<R>(db, sql, arguments); });
        if (records.empty()) {
            ADD_FAILURE() << "no stored row for the record";
            return std::nullopt;
        }
        return records.front();
    }

    // Reading the stored row with `column` holding `value` fails with a
    // decoding error that names the column.
    template <RizozazezRecord R>
    void expectDecodingFailure(const R& record, std::string_view column,
                               const DatabaseValue& value) {
        SCOPED_TRACE(std::string(column));
        try {
            readWithColumnValue(record, column, value);
            ADD_FAILURE() << "the row decoded";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.errorCase(), DatabaseError::Case::decoding) << error.what();
            EXPECT_EQ(error.column(), column);
        }
    }

    // The single value of a query on the writer.
    DatabaseValue valueOf(std::string_view sql, const Arguments& arguments = {}) {
        const auto rows = store_.rows(sql, arguments);
        if (rows.size() != 1 || rows[0].size() < 1) {
            ADD_FAILURE() << "expected one row from " << sql;
            return {};
        }
        return rows[0][0];
    }

    // The database's message when it refuses the body's writes; empty when
    // it does not.
    template <class Body>
    std::string refusal(Body body) {
        try {
            write(body);
        } catch (const DatabaseError& error) {
            return error.message();
        }
        return {};
    }

    testing::TemporaryFolder folder_;
    schema_test::SchemaDatabase store_;
};

} // namespace rz::record_test
