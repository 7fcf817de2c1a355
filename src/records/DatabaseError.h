#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// A failure of the database access layer. `sqlite` carries SQLite's extended
// result code and message unchanged, so a trigger's RAISE message reaches the
// caller as `message()`; `decoding` names the column that held a value outside
// its field's type; `recordNotFound` names the table whose key had no row.
class DatabaseError : public Error {
public:
    enum class Case { sqlite, decoding, recordNotFound };

    static DatabaseError sqlite(int extendedResultCode, std::string message, std::string sql = {});
    static DatabaseError decoding(std::string column, std::string description);
    static DatabaseError recordNotFound(std::string table);

    Case errorCase() const { return case_; }
    // Extended result code (SQLITE_CONSTRAINT_TRIGGER, ...); SQLITE_ERROR for
    // the layer's own cases.
    int extendedResultCode() const { return extendedResultCode_; }
    int resultCode() const { return extendedResultCode_ & 0xff; }
    // SQLite's message as it reported it (for a trigger refusal, the RAISE text).
    const std::string& message() const { return message_; }
    // The statement that failed, when there was one.
    const std::string& sql() const { return sql_; }
    // The column of a decoding failure.
    const std::string& column() const { return column_; }
    // The table of a record-not-found failure.
    const std::string& table() const { return table_; }

    bool isConstraintViolation() const;
    // SQLite found pages that are not what was written (SQLITE_CORRUPT,
    // SQLITE_NOTADB).
    bool isDamage() const;
    // A write the disk refused: full, or failing as a full disk does.
    bool isOutOfSpace() const;

    // Logged as "Store.DatabaseError#" and SQLite's extended result code, or by
    // the case name for the layer's own cases.
    std::string errorDomain() const override { return "Store.DatabaseError"; }
    std::int64_t errorNumber() const override { return extendedResultCode_; }
    std::optional<std::string> errorCaseName() const override;

private:
    DatabaseError(Case errorCase, int extendedResultCode, std::string message);

    Case case_;
    int extendedResultCode_;
    std::string message_;
    std::string sql_;
    std::string column_;
    std::string table_;
};

} // namespace rz
