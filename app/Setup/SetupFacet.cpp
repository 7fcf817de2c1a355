#include "Setup/SetupFacet.h"

#include "core/Log.h"
#include "income/ReviewTutorial.h"
#include "model/AppModel.h"

namespace rz {

SetupFacet::SetupFacet(AppModel& model) : ModelFacet(model) {}

SetupFacet& SetupFacet::of(const AppModel& model) {
    return model.setup();
}

void SetupFacet::finishSetup(const std::vector<std::string>& skipped) {
    if (model().store()) {
        const Instant now = model().services().clock->now();
        // Neither write may keep the person in the assistant: the store is
        // made and open, and the manifest or the tutorial flag are extras.
        try {
            model().store()->markOnboarded(skipped, now);
        } catch (const std::exception& error) {
            Log::note("Onboarding not recorded", LogField::error(error));
        }
        try {
            ReviewTutorial::markPending(*model().store(), now);
        } catch (const std::exception& error) {
            Log::note("Tutorial not planned", LogField::error(error));
        }
    }
    model().setLaunch(Launch::ready());
    if (model().section() != Section::review) {
        model().setSection(Section::review);
    }
    model().reload();
    model().setSelectedReviewID(model().review().empty()
                                    ? QString()
                                    : QString::fromStdString(model().review().front().id()));
    startTutorialIfPending();
}

} // namespace rz
