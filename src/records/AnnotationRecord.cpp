#include "records/AnnotationRecord.h"

#include <utility>

namespace rz {
namespace {

using Role = AnnotationRecord::Role;

constexpr auto roles = rawTextCases<Role>({
    {Role::owner, "owner"},
    {Role::accountant, "accountant"},
});

} // namespace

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

RZ_RAW_TEXT_CASES(Role, roles);

} // namespace rz
