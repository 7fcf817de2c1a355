#pragma once

#include "core/RawValue.h"
#include "records/Record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// A person or firm the owner writes to, such as the accountant or a client.
struct ContactRecord {
    enum class Role { accountant, client, vendor, other };

    std::string id;
    // Absent for a contact of no single business.
    std::optional<std::string> entityId;
    std::string name;
    std::optional<std::string> email;
    Role role;
    std::optional<std::string> notes;
    // The code of the language to write to this contact in.
    std::optional<std::string> language;
    std::optional<std::string> emailTemplateId;

    // A contact without a chosen e-mail template.
    static ContactRecord create(std::string id, std::optional<std::string> entityId,
                                std::string name, std::optional<std::string> email, Role role,
                                std::optional<std::string> notes,
                                std::optional<std::string> language);

    bool operator==(const ContactRecord&) const = default;

    static constexpr std::string_view databaseTableName = "contact";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(ContactRecord, id),       RZ_COLUMN(ContactRecord, entityId),
            RZ_COLUMN(ContactRecord, name),     RZ_COLUMN(ContactRecord, email),
            RZ_COLUMN(ContactRecord, role),     RZ_COLUMN(ContactRecord, notes),
            RZ_COLUMN(ContactRecord, language), RZ_COLUMN(ContactRecord, emailTemplateId)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(ContactRecord, id)}; }
};

std::string_view toRaw(ContactRecord::Role role);

template <>
std::optional<ContactRecord::Role> fromRaw<ContactRecord::Role>(std::string_view raw);

template <>
std::span<const ContactRecord::Role> allCases<ContactRecord::Role>();

} // namespace rz
