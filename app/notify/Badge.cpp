#include "notify/Badge.h"

#include "Settings/SettingsFacet.h"
#include "model/AppModel.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace rz {

Badge::Badge(QDBusConnection bus, QString appURI, QString path)
    : bus_(std::move(bus)), appURI_(std::move(appURI)), path_(std::move(path)) {}

std::int64_t Badge::count(const NotificationSettings& settings, std::size_t waiting) {
    return settings.badge ? static_cast<std::int64_t>(waiting) : 0;
}

bool Badge::show(std::int64_t count) {
    auto signal = QDBusMessage::createSignal(
        path_, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    // Docks draw the number themselves; the whole count goes, however large.
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(count > 0 ? count : 0)},
        {QStringLiteral("count-visible"), count > 0},
    };
    signal << appURI_ << properties;
    return bus_.send(signal);
}

void Badge::apply(const AppModel& model) {
    show(count(model.settingsPane().notifications(), model.review().size()));
}

} // namespace rz
