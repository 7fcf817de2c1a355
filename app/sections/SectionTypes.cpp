/*
 * Runs the sections' registration functions one after another, so that a single call at startup
 * makes their types known to QML. Some of them register nothing and only hold their section's
 * place. A new section needs its function declared in the header and also called here, or QML will
 * not find its types.
 */
#include "sections/SectionTypes.h"

namespace rz {

void registerSectionTypes() {
    registerLedgerTypes();
    registerStatisticsTypes();
    registerIntakeTypes();
    registerMailboxSheetTypes();
    registerIncomeTypes();
    registerIncomeSheetTypes();
    registerSourcesTypes();
    registerEmailTypes();
    registerReviewFlowTypes();
    registerHandOverTypes();
    registerHandOverSheetTypes();
    registerRulesTypes();
    registerRuleEditorTypes();
    registerBusinessTypes();
    registerAccountantTypes();
    registerFeedbackTypes();
    registerSignSheetTypes();
    registerSignScreenTypes();
    registerSupportTypes();
    registerSecurityTypes();
    registerStorageTypes();
    registerStorageSheetTypes();
    registerAnnotateTypes();
    registerToolsTypes();
    registerRatesNetworkTypes();
    registerHandOverPaneTypes();
    registerSigningPaneTypes();
    registerRedactTypes();
    registerSetupTypes();
    registerBusinessStepTypes();
    registerUnlockTypes();
    registerSourceStepTypes();
    registerCoachMarkTypes();
}

} // namespace rz
