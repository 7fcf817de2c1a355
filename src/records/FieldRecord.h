#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "records/Connection.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One value read from a document or typed in an edit. Rows are versioned: a
// new value is a new row, and the rows it replaces point to it through
// `supersededBy`, so the current value of a name is the row without one.
struct FieldRecord {
    // `template_` is the case with the raw value "template".
    enum class Method { template_, parser, model, rule, user };

    std::string id;
    std::string documentId;
    // A snake_case document field name such as "doc_date"; the table accepts
    // a fixed list of them.
    std::string name;
    std::optional<std::string> valueText;
    std::optional<std::int64_t> valueMinor;
    std::optional<LocalDate> valueDate;
    // From 0 to 1; a value typed by the user has 1.
    double confidence;
    Method method;
    std::optional<std::int64_t> page;
    std::optional<std::string> sourceText;
    std::optional<std::string> supersededBy;
    Instant createdAt;

    // A new row without a date value and not superseded; a writer with a date
    // value sets it afterwards.
    static FieldRecord create(std::string id, std::string documentId, std::string name,
                              std::optional<std::string> valueText,
                              std::optional<std::int64_t> valueMinor, double confidence,
                              Method method, std::optional<std::int64_t> page,
                              std::optional<std::string> sourceText, Instant createdAt);

    // The newest row of `documentId` and `name` that is not superseded, or
    // absent. Runs on the caller's connection and passes its errors on.
    static std::optional<FieldRecord> current(std::string_view name, std::string_view documentId,
                                              Connection& connection);

    bool operator==(const FieldRecord&) const = default;

    static constexpr std::string_view databaseTableName = "field";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(FieldRecord, id),           RZ_COLUMN(FieldRecord, documentId),
                          RZ_COLUMN(FieldRecord, name),         RZ_COLUMN(FieldRecord, valueText),
                          RZ_COLUMN(FieldRecord, valueMinor),   RZ_COLUMN(FieldRecord, valueDate),
                          RZ_COLUMN(FieldRecord, confidence),   RZ_COLUMN(FieldRecord, method),
                          RZ_COLUMN(FieldRecord, page),         RZ_COLUMN(FieldRecord, sourceText),
                          RZ_COLUMN(FieldRecord, supersededBy), RZ_COLUMN(FieldRecord, createdAt)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(FieldRecord, id)}; }
};

std::string_view toRaw(FieldRecord::Method method);

template <>
std::optional<FieldRecord::Method> fromRaw<FieldRecord::Method>(std::string_view raw);

template <>
std::span<const FieldRecord::Method> allCases<FieldRecord::Method>();

} // namespace rz
