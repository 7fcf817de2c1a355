/*
 * Builds the three kinds of database failure and sorts SQLite's codes into the conditions callers
 * act on. Each factory fills in the shared fields through the private constructor, then attaches
 * the one detail its case carries.
 */
#include "records/DatabaseError.h"

#include <sqlite3.h>

namespace rz {

// The base is initialised first, from the still intact text; only then is it moved into message_.
DatabaseError::DatabaseError(Case errorCase, int extendedResultCode, std::string message)
    : Error(message), case_(errorCase), extendedResultCode_(extendedResultCode),
      message_(std::move(message)) {}

DatabaseError DatabaseError::sqlite(int extendedResultCode, std::string message, std::string sql) {
    DatabaseError error(Case::sqlite, extendedResultCode, std::move(message));
    error.sql_ = std::move(sql);
    return error;
}

DatabaseError DatabaseError::decoding(std::string column, std::string description) {
    DatabaseError error(Case::decoding, SQLITE_ERROR,
                        "could not decode column \"" + column + "\": " + description);
    // Moved only now, since the message above was built from the same string.
    error.column_ = std::move(column);
    return error;
}

DatabaseError DatabaseError::recordNotFound(std::string table) {
    DatabaseError error(Case::recordNotFound, SQLITE_ERROR,
                        "no row of table \"" + table + "\" has the record's primary key");
    error.table_ = std::move(table);
    return error;
}

bool DatabaseError::isConstraintViolation() const {
    // Compares the low byte, so every extended constraint code matches: SQLITE_CONSTRAINT_TRIGGER
    // is 1811, and 1811 & 0xff is 19, SQLITE_CONSTRAINT.
    return case_ == Case::sqlite && resultCode() == SQLITE_CONSTRAINT;
}

bool DatabaseError::isDamage() const {
    return case_ == Case::sqlite &&
           (resultCode() == SQLITE_CORRUPT || resultCode() == SQLITE_NOTADB);
}

bool DatabaseError::isOutOfSpace() const {
    // The I/O codes are compared in extended form because their low byte, SQLITE_IOERR, is shared
    // with failed reads.
    return case_ == Case::sqlite &&
           (resultCode() == SQLITE_FULL || extendedResultCode() == SQLITE_IOERR_WRITE ||
            extendedResultCode() == SQLITE_IOERR_FSYNC ||
            extendedResultCode() == SQLITE_IOERR_TRUNCATE);
}

std::optional<std::string> DatabaseError::errorCaseName() const {
    switch (case_) {
    case Case::sqlite:
        return std::nullopt;
    case Case::decoding:
        return "decoding";
    case Case::recordNotFound:
        return "recordNotFound";
    }
    return std::nullopt;
}

} // namespace rz
