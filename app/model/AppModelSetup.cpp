#include "core/Log.h"
#include "income/ReviewTutorial.h"
#include "model/AppModel.h"

namespace rz {

void AppModel::finishSetup(const std::vector<std::string>& skipped) {
    if (store_) {
        const Instant now = services_.clock->now();
        // Neither write may keep the person in the assistant: the store is
        // made and open, and the manifest or the tutorial flag are extras.
        try {
            store_->markOnboarded(skipped, now);
        } catch (const std::exception& error) {
            Log::note("Onboarding not recorded", LogField::error(error));
        }
        try {
            ReviewTutorial::markPending(*store_, now);
        } catch (const std::exception& error) {
            Log::note("Tutorial not planned", LogField::error(error));
        }
    }
    setLaunch(Launch::ready());
    if (section_ != Section::review) {
        setSection(Section::review);
    }
    reload();
    setSelectedReviewID(review_.empty() ? QString() : QString::fromStdString(review_.front().id()));
    startTutorialIfPending();
}

} // namespace rz
