/*
 * Saves notification settings to the store before the model adopts them, so a failed save shows
 * its error and keeps the old settings.
 */
#include "model/AppModel.h"
#include "model/ErrorText.h"

namespace rz {

void AppModel::saveNotifications(const NotificationSettings& settings) {
    if (!store_)
        return;
    try {
        settings.save(*store_, services_.clock->now());
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    setNotifications(settings);
    services_.routines->applyDockBadge(*this);
}

} // namespace rz
