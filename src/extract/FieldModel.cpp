/*
 * Builds the error for a model answer that cannot be read, putting a fixed prefix before the
 * description.
 */
#include "extract/FieldModel.h"

namespace rz {

FieldModelError::FieldModelError(Case errorCase, const std::string& description)
    : Error(description), case_(errorCase) {}

FieldModelError FieldModelError::malformedAnswer(std::string description) {
    return FieldModelError(Case::malformedAnswer, "field model answer not read: " + description);
}

} // namespace rz
