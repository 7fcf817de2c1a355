/*
 * Makes the rules pane, import, export and review settings models creatable from QML under
 * Rizozazez.Rules 1.0.
 */
#include "Rules/ReviewSettingsPresenter.h"
#include "Rules/RulesPanePresenters.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRulesTypes() {
    constexpr const char* module = "Rizozazez.Rules";
    // Lets a Plan travel inside a QVariant or a queued signal.
    qRegisterMetaType<RulesTransfer::Plan>();
    qmlRegisterType<RulesPaneModel>(module, 1, 0, "RulesPaneModel");
    qmlRegisterType<RulesImportModel>(module, 1, 0, "RulesImportModel");
    qmlRegisterType<RulesExportModel>(module, 1, 0, "RulesExportModel");
    qmlRegisterType<ReviewSettingsModel>(module, 1, 0, "ReviewSettingsModel");
}

} // namespace rz
