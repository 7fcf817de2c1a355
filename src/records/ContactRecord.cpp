#include "records/ContactRecord.h"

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

RZ_RAW_TEXT_CASES(Role, roles);

} // namespace rz
