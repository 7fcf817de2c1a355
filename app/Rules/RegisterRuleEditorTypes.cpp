/*
 * Makes RuleEditorForm creatable from QML as part of the Rizozazez.Rules 1.0 module.
 */
#include "Rules/RuleEditorForm.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRuleEditorTypes() {
    constexpr const char* module = "Rizozazez.Rules";
    qmlRegisterType<RuleEditorForm>(module, 1, 0, "RuleEditorForm");
}

} // namespace rz
