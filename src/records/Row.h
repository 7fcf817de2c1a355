#pragma once

#include "records/ColumnCodec.h"
#include "records/DatabaseValue.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// One fetched row: the statement's column names and this row's values.
// Column names match without regard to ASCII case, as SQLite's do.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> columnNames,
        std::vector<DatabaseValue> values);

    std::size_t size() const { return values_.size(); }
    const std::string& columnName(std::size_t index) const { return (*columnNames_)[index]; }
    const DatabaseValue& operator[](std::size_t index) const { return values_[index]; }
    // The first column of that name, or absent when the row has none.
    std::optional<std::size_t> indexOf(std::string_view column) const;

    // The value of a column read as T; a timestamp may be in either form.
    // Throws DatabaseError::decoding naming the column when the value is
    // outside T, or the row has no such column.
    template <ColumnType T>
    T get(std::string_view column) const {
        const auto index = indexOf(column);
        if (!index) {
            if constexpr (IsOptional<T>::value) {
                return std::nullopt;
            } else {
                detail::throwDecoding(column, "no such column in the row");
            }
        }
        return decodeValue<T>(values_[*index], column);
    }

    template <ColumnType T>
    T get(std::size_t index) const {
        if (index >= values_.size()) {
            detail::throwDecoding(std::to_string(index), "no such column in the row");
        }
        return decodeValue<T>(values_[index], columnName(index));
    }

private:
    std::shared_ptr<const std::vector<std::string>> columnNames_;
    std::vector<DatabaseValue> values_;
};

// ASCII case-insensitive equality of SQL identifiers.
bool sameIdentifier(std::string_view a, std::string_view b);

} // namespace rz
