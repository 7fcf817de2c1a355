#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"
#include "records/Record.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// The subject and body of one e-mail template of a business, for one key and
// one language. A business has at most one shipped (default) template per
// key and language.
struct EmailTemplateRecord {
    enum class Key { document, bundle, reminder, support, custom };

    std::string id;
    std::string entityId;
    Key key;
    std::string name;
    // "en", "fr" or "ar" (the table's list; the record holds any text).
    std::string language;
    // Subject and body carry placeholder tokens in braces, such as
    // "{entity.name}", that the template renderer fills.
    std::string subject;
    std::string body;
    bool isDefault = false;
    Instant updatedAt;

    bool operator==(const EmailTemplateRecord&) const = default;

    static constexpr std::string_view databaseTableName = "email_template";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(EmailTemplateRecord, id),       RZ_COLUMN(EmailTemplateRecord, entityId),
            RZ_COLUMN(EmailTemplateRecord, key),      RZ_COLUMN(EmailTemplateRecord, name),
            RZ_COLUMN(EmailTemplateRecord, language), RZ_COLUMN(EmailTemplateRecord, subject),
            RZ_COLUMN(EmailTemplateRecord, body),     RZ_COLUMN(EmailTemplateRecord, isDefault),
            RZ_COLUMN(EmailTemplateRecord, updatedAt)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(EmailTemplateRecord, id)};
    }
};

std::string_view toRaw(EmailTemplateRecord::Key key);

template <>
std::optional<EmailTemplateRecord::Key> fromRaw<EmailTemplateRecord::Key>(std::string_view raw);

template <>
std::span<const EmailTemplateRecord::Key> allCases<EmailTemplateRecord::Key>();

} // namespace rz

// Over all nine fields in order.
template <>
struct std::hash<rz::EmailTemplateRecord> {
    std::size_t operator()(const rz::EmailTemplateRecord& record) const noexcept;
};
