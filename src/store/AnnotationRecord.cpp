/*
 * Builds new notes in their open state and converts the two note roles to and from their stored
 * text, with a single table behind both directions and the list of cases.
 */
#include "store/AnnotationRecord.h"

#include <utility>

namespace rz {
namespace {

using Role = AnnotationRecord::Role;

constexpr auto roles = rawTextCases<Role>({
    {Role::owner, "owner"},
    {Role::accountant, "accountant"},
});

} // namespace

// A note made here starts unresolved. Code that must keep a resolved state fills the record
// itself, as importFile does.
AnnotationRecord AnnotationRecord::create(std::string id, std::string documentId,
                                          std::string author, Role role, std::string text,
                                          Instant createdAt) {
    return AnnotationRecord{.id = std::move(id),
                            .documentId = std::move(documentId),
                            .author = std::move(author),
                            .role = role,
                            .text = std::move(text),
                            .resolved = false,
                            .createdAt = createdAt};
}

std::string_view toRaw(AnnotationRecord::Role role) {
    return roles.raw(role);
}

// Text missing from the table gives none, so the caller decides what an unknown role means.
template <>
std::optional<Role> fromRaw<Role>(std::string_view raw) {
    return roles.find(raw);
}

template <>
std::span<const Role> allCases<Role>() {
    return roles.cases();
}

} // namespace rz
