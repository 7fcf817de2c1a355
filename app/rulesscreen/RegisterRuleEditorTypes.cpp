/*
 * Fills the rule editor's place in registerSectionTypes and registers no types.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRuleEditorTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.Rules";
}

} // namespace rz
