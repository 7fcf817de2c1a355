#pragma once

#include "core/RawValue.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// An expense, income or neutral category of one business; categories nest
// through `parentId`.
struct CategoryRecord {
    enum class Kind { expense, income, neutral };

    std::string id;
    std::string entityId;
    std::string name;
    std::optional<std::string> parentId;
    Kind kind;
    // The accountant's code for the category in their own books.
    std::optional<std::string> accountantCode;
    // Place in the business's list, ascending.
    std::int64_t sortOrder;
    bool archived = false;

    bool operator==(const CategoryRecord&) const = default;

    static constexpr std::string_view databaseTableName = "category";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(CategoryRecord, id),        RZ_COLUMN(CategoryRecord, entityId),
            RZ_COLUMN(CategoryRecord, name),      RZ_COLUMN(CategoryRecord, parentId),
            RZ_COLUMN(CategoryRecord, kind),      RZ_COLUMN(CategoryRecord, accountantCode),
            RZ_COLUMN(CategoryRecord, sortOrder), RZ_COLUMN(CategoryRecord, archived)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(CategoryRecord, id)}; }
};

std::string_view toRaw(CategoryRecord::Kind kind);

template <>
std::optional<CategoryRecord::Kind> fromRaw<CategoryRecord::Kind>(std::string_view raw);

template <>
std::span<const CategoryRecord::Kind> allCases<CategoryRecord::Kind>();

} // namespace rz
