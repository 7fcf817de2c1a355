#include "shell/NotificationsPane.h"

#include "core/Localized.h"
#include "notify/NotificationCenter.h"
#include "notify/Notifier.h"
#include "notify/NotifierAppBundle.h"

#include <QPointer>
#include <QTimer>

namespace rz {

namespace notifications_pane {

std::optional<NotificationSettings> changed(NotificationSettings settings, const QString& field,
                                            const QVariant& value) {
    bool* flag = nullptr;
    std::int64_t* number = nullptr;
    if (field == QLatin1String("master")) flag = &settings.master;
    else if (field == QLatin1String("review")) flag = &settings.review;
    else if (field == QLatin1String("sourceError")) flag = &settings.sourceError;
    else if (field == QLatin1String("period")) flag = &settings.period;
    else if (field == QLatin1String("overdue")) flag = &settings.overdue;
    else if (field == QLatin1String("backup")) flag = &settings.backup;
    else if (field == QLatin1String("overdueDigest")) flag = &settings.overdueDigest;
    else if (field == QLatin1String("details")) flag = &settings.details;
    else if (field == QLatin1String("amounts")) flag = &settings.amounts;
    else if (field == QLatin1String("sound")) flag = &settings.sound;
    else if (field == QLatin1String("badge")) flag = &settings.badge;
    else if (field == QLatin1String("quietOn")) flag = &settings.quietHours.on;
    else if (field == QLatin1String("reminderDays")) number = &settings.reminderDays;
    else if (field == QLatin1String("quietStart")) number = &settings.quietHours.start;
    else if (field == QLatin1String("quietEnd")) number = &settings.quietHours.end;
    if (flag) {
        if (value.typeId() != QMetaType::Bool)
            return std::nullopt;
        *flag = value.toBool();
        return settings;
    }
    if (number) {
        bool whole = false;
        const qlonglong read = value.toLongLong(&whole);
        if (!whole || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QString)
            return std::nullopt;
        *number = read;
        return settings;
    }
    return std::nullopt;
}

QVariantMap values(const NotificationSettings& settings) {
    return {{QStringLiteral("master"), settings.master},
            {QStringLiteral("review"), settings.review},
            {QStringLiteral("sourceError"), settings.sourceError},
            {QStringLiteral("period"), settings.period},
            {QStringLiteral("overdue"), settings.overdue},
            {QStringLiteral("backup"), settings.backup},
            {QStringLiteral("overdueDigest"), settings.overdueDigest},
            {QStringLiteral("details"), settings.details},
            {QStringLiteral("amounts"), settings.amounts},
            {QStringLiteral("sound"), settings.sound},
            {QStringLiteral("badge"), settings.badge},
            {QStringLiteral("quietOn"), settings.quietHours.on},
            {QStringLiteral("reminderDays"), static_cast<qlonglong>(settings.reminderDays)},
            {QStringLiteral("quietStart"), static_cast<qlonglong>(settings.quietHours.start)},
            {QStringLiteral("quietEnd"), static_cast<qlonglong>(settings.quietHours.end)}};
}

QVariantList reminderOptions() {
    QVariantList options;
    for (const std::int64_t days : NotificationSettings::reminderChoices) {
        const std::string label = days > 0 ? L("Every %lld days", {static_cast<long long>(days)})
                                           : L("Only when it becomes overdue");
        options.push_back(QVariantMap{{QStringLiteral("value"), static_cast<qlonglong>(days)},
                                      {QStringLiteral("label"), QString::fromStdString(label)}});
    }
    return options;
}

QVariantList hourOptions() {
    QVariantList options;
    for (std::int64_t minutes = 0; minutes < 24 * 60; minutes += 30) {
        options.push_back(
            QVariantMap{{QStringLiteral("value"), static_cast<qlonglong>(minutes)},
                        {QStringLiteral("label"), QString::fromStdString(QuietHours::clock(minutes))}});
    }
    return options;
}

} // namespace notifications_pane

Notifier* NotificationsPanePresenter::notifier = nullptr;

NotificationsPanePresenter::NotificationsPanePresenter(QObject* parent)
    : ModelPresenter({&AppModel::notificationsChanged}, parent),
      installed_(AppBundle::isBundled()) {
    readDenied();
}

QVariantMap NotificationsPanePresenter::values() const {
    return notifications_pane::values(model_ ? model_->notifications() : NotificationSettings{});
}

void NotificationsPanePresenter::set(const QString& field, const QVariant& value) {
    if (!model_)
        return;
    if (const auto settings = notifications_pane::changed(model_->notifications(), field, value))
        model_->saveNotifications(*settings);
    // A refused write leaves the model's settings: the control springs back.
    Q_EMIT changed();
}

void NotificationsPanePresenter::readDenied() {
    if (!installed_ || !notifier)
        return;
    const bool refused = notifier->status() == NotificationStatus::denied;
    if (refused != denied_) {
        denied_ = refused;
        Q_EMIT deniedChanged();
    }
}

void NotificationsPanePresenter::sendTest() {
    if (!notifier)
        return;
    notifier->sendTestNotification();
    QTimer::singleShot(1000, this, [this] { readDenied(); });
}

} // namespace rz
