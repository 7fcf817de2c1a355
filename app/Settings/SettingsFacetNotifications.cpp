/*
 * Writes the notification settings to the open store before the facet and the dock badge take
 * them, so a failed write changes neither and leaves an error message in the model.
 */
#include "Settings/SettingsFacet.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

namespace rz {

void SettingsFacet::saveNotifications(const NotificationSettings& settings) {
    if (!model().store())
        return;
    try {
        settings.save(*model().store(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    setNotifications(settings);
    model().services().routines->applyDockBadge(model());
}

} // namespace rz
