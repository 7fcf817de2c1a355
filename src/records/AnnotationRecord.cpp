/*
 * Builds new, unresolved annotation records and ties the roles to their raw texts.
 */
#include "records/AnnotationRecord.h"

#include <utility>

namespace rz {
namespace {

// These texts are used in both directions, so a text saved under an earlier spelling would no
// longer be recognised after a change here.
constexpr auto annotationRoles = rawTextCases<AnnotationRecord::Role>({
    {AnnotationRecord::Role::owner, "owner"},
    {AnnotationRecord::Role::accountant, "accountant"},
});

} // namespace

// Nothing is trimmed or checked here: the caller passes text that is already trimmed and not
// empty.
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

RZ_RAW_TEXT_CASES(AnnotationRecord::Role, annotationRoles);

} // namespace rz
