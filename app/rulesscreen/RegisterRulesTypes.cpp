/*
 * Fills the rules pane's place in registerSectionTypes and registers no types.
 */
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRulesTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.Rules";
}

} // namespace rz
