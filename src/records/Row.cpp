/*
 * Finds a row's column by scanning the shared name list from the front and comparing names without
 * regard to ASCII case.
 */
#include "records/Row.h"

#include <algorithm>

namespace rz {

Row::Row(std::shared_ptr<const std::vector<std::string>> columnNames,
         std::vector<DatabaseValue> values)
    : columnNames_(std::move(columnNames)), values_(std::move(values)) {}

std::optional<std::size_t> Row::indexOf(std::string_view column) const {
    const auto& names = *columnNames_;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (sameIdentifier(names[i], column)) {
            return i;
        }
    }
    return std::nullopt;
}

bool sameIdentifier(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal gets no end for b. Bytes outside A to Z
    // compare as they are.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace rz
