/*
 * Gives each contact role the text it is stored as and builds a contact record from its parts.
 */
#include "records/ContactRecord.h"

#include <utility>

namespace rz {
namespace {

// ColumnCodec throws on a role text that fromRaw does not match, so changing a text here makes
// rows already stored under the old one unreadable. A new role needs an entry too.
constexpr auto contactRoles = rawTextCases<ContactRecord::Role>({
    {ContactRecord::Role::accountant, "accountant"},
    {ContactRecord::Role::client, "client"},
    {ContactRecord::Role::vendor, "vendor"},
    {ContactRecord::Role::other, "other"},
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

RZ_RAW_TEXT_CASES(ContactRecord::Role, contactRoles);

} // namespace rz
