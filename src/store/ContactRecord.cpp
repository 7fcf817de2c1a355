/*
 * Builds contact records and translates contact roles to and from their raw texts. One constexpr
 * table serves toRaw, fromRaw and allCases, so a role added there reaches all three together.
 */
#include "store/ContactRecord.h"

#include <utility>

namespace rz {
namespace {

using Role = ContactRecord::Role;

constexpr auto roles = rawTextCases<Role>({
    {Role::accountant, "accountant"},
    {Role::client, "client"},
    {Role::vendor, "vendor"},
    {Role::other, "other"},
});

} // namespace

// Takes its texts by value and moves them into the record. The e-mail template is not a parameter:
// the record starts with none, and a caller that wants one sets it afterwards.
ContactRecord ContactRecord::create(std::string id, std::optional<std::string> entityId,
                                    std::string name, std::optional<std::string> email, Role role,
                                    std::optional<std::string> notes,
                                    std::optional<std::string> language) {
    return ContactRecord{.id = std::move(id),
                         .entityId = std::move(entityId),
                         .name = std::move(name),
                         .email = std::move(email),
                         .role = role,
                         .notes = std::move(notes),
                         .language = std::move(language),
                         .emailTemplateId = std::nullopt};
}

std::string_view toRaw(ContactRecord::Role role) {
    return roles.raw(role);
}

template <>
std::optional<Role> fromRaw<Role>(std::string_view raw) {
    return roles.find(raw);
}

template <>
std::span<const Role> allCases<Role>() {
    return roles.cases();
}

} // namespace rz
