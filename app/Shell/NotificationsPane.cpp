/*
 * Maps the notification settings to named values for QML and back, through one table of fields
 * that serves both reading and writing. A change from the pane is checked against that table,
 * applied to a copy of the model's settings and saved only when it is accepted. The presenter also
 * tracks whether the desktop refuses notifications, asking the shared notifier when it is
 * constructed, on request and after a test notification. Without a model it shows default settings
 * and ignores changes; without a notifier the refusal state stays as it was.
 */
#include "Shell/NotificationsPane.h"

#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "notify/NotificationCenter.h"
#include "notify/Notifier.h"
#include "notify/NotifierAppBundle.h"

#include <QPointer>
#include <QTimer>
#include <array>

namespace rz {

namespace notifications_pane {

namespace {

// One field of the pane: a switch or a whole number of the settings, by the
// name the pane uses.
struct NoticeField {
    // Exactly one of the two accessors is set, and which one it is tells the field's kind. They
    // return pointers into the settings passed in, so a result is valid only as long as that
    // object.
    const char* name;
    bool* (*flag)(NotificationSettings&);
    std::int64_t* (*number)(NotificationSettings&);
};

constexpr NoticeField noticeSwitch(const char* name, bool* (*flag)(NotificationSettings&)) {
    return {name, flag, nullptr};
}
constexpr NoticeField noticeNumber(const char* name,
                                   std::int64_t* (*number)(NotificationSettings&)) {
    return {name, nullptr, number};
}

// The names are the keys QML uses in both directions, so renaming one here breaks the pane's
// bindings. The array's size must match the number of rows: a spare element would have a null name
// and no accessor.
const std::array<NoticeField, 15> noticeFields{{
    noticeSwitch("master", [](NotificationSettings& s) { return &s.master; }),
    noticeSwitch("review", [](NotificationSettings& s) { return &s.review; }),
    noticeSwitch("sourceError", [](NotificationSettings& s) { return &s.sourceError; }),
    noticeSwitch("period", [](NotificationSettings& s) { return &s.period; }),
    noticeSwitch("overdue", [](NotificationSettings& s) { return &s.overdue; }),
    noticeSwitch("backup", [](NotificationSettings& s) { return &s.backup; }),
    noticeSwitch("overdueDigest", [](NotificationSettings& s) { return &s.overdueDigest; }),
    noticeSwitch("details", [](NotificationSettings& s) { return &s.details; }),
    noticeSwitch("amounts", [](NotificationSettings& s) { return &s.amounts; }),
    noticeSwitch("sound", [](NotificationSettings& s) { return &s.sound; }),
    noticeSwitch("badge", [](NotificationSettings& s) { return &s.badge; }),
    noticeSwitch("quietOn", [](NotificationSettings& s) { return &s.quietHours.on; }),
    noticeNumber("reminderDays", [](NotificationSettings& s) { return &s.reminderDays; }),
    noticeNumber("quietStart", [](NotificationSettings& s) { return &s.quietHours.start; }),
    noticeNumber("quietEnd", [](NotificationSettings& s) { return &s.quietHours.end; }),
}};

} // namespace

// Works on its own copy, so a refused value leaves the caller's settings untouched.
std::optional<NotificationSettings> changed(NotificationSettings settings, const QString& field,
                                            const QVariant& value) {
    for (const NoticeField& known : noticeFields) {
        if (field != QLatin1String(known.name))
            continue;
        // A switch takes a real Boolean only; the text "true" or the number 1 is refused.
        if (known.flag) {
            if (value.typeId() != QMetaType::Bool)
                return std::nullopt;
            *known.flag(settings) = value.toBool();
            return settings;
        }
        // The conversion also succeeds for Booleans and for numeric text, so those types are
        // excluded by name. A double such as 7.0, as JavaScript may deliver a number, is accepted
        // and stored as 7.
        bool whole = false;
        const qlonglong read = value.toLongLong(&whole);
        if (!whole || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QString)
            return std::nullopt;
        *known.number(settings) = read;
        return settings;
    }
    return std::nullopt;
}

QVariantMap values(const NotificationSettings& settings) {
    // The accessors take a non-const reference, so they are given a copy to point into.
    NotificationSettings read = settings;
    QVariantMap shown;
    for (const NoticeField& known : noticeFields) {
        shown.insert(QString::fromLatin1(known.name),
                     known.flag ? QVariant(*known.flag(read))
                                : QVariant(static_cast<qlonglong>(*known.number(read))));
    }
    return shown;
}

QVariantList reminderOptions() {
    QVariantList options;
    for (const std::int64_t days : NotificationSettings::reminderChoices) {
        // A choice of zero or less stands for no repeated reminder.
        const std::string label = days > 0 ? L("Every %lld days", {static_cast<long long>(days)})
                                           : L("Only when it becomes overdue");
        options.push_back(QVariantMap{{QStringLiteral("value"), static_cast<qlonglong>(days)},
                                      {QStringLiteral("label"), QString::fromStdString(label)}});
    }
    return options;
}

QVariantList hourOptions() {
    QVariantList options;
    // Values are minutes after midnight, from 0 to 1410 in steps of 30, which makes 48 entries.
    // 1410 is 23:30; 1440 is left out because the bound is exclusive.
    for (std::int64_t minutes = 0; minutes < 24 * 60; minutes += 30) {
        options.push_back(
            QVariantMap{{QStringLiteral("value"), static_cast<qlonglong>(minutes)},
                        {QStringLiteral("label"), QString::fromStdString(Interface::digits(QuietHours::clock(minutes)))}});
    }
    return options;
}

} // namespace notifications_pane

Notifier* NotificationsPanePresenter::notifier = nullptr;

// The installed state is read once and kept. It has to be set before readDenied runs, which
// returns early when it is false.
NotificationsPanePresenter::NotificationsPanePresenter(QObject* parent)
    : ModelPresenter({&SettingsFacet::notificationsChanged}, parent),
      installed_(AppBundle::isBundled()) {
    readDenied();
}

QVariantMap NotificationsPanePresenter::values() const {
    return notifications_pane::values(model_ ? model_->settingsPane().notifications()
                                             : NotificationSettings{});
}

void NotificationsPanePresenter::set(const QString& field, const QVariant& value) {
    if (!model_)
        return;
    // The namespace has to be written out, as the plain name means the presenter's own signal. An
    // unknown field or a wrong type gives no settings, and then nothing is saved.
    if (const auto settings =
            notifications_pane::changed(model_->settingsPane().notifications(), field, value))
        model_->settingsPane().saveNotifications(*settings);
    // A refused write leaves the model's settings: the control springs back.
    Q_EMIT changed();
}

void NotificationsPanePresenter::readDenied() {
    if (!installed_ || !notifier)
        return;
    const bool refused = notifier->status() == NotificationStatus::denied;
    // Signals only on a real change, so repeated reads do not make the bindings evaluate again.
    if (refused != denied_) {
        denied_ = refused;
        Q_EMIT deniedChanged();
    }
}

void NotificationsPanePresenter::sendTest() {
    if (!notifier)
        return;
    notifier->sendTestNotification();
    // The second's delay gives the desktop time to react before its status is read. Passing this
    // as the context drops the call if the presenter is destroyed first.
    QTimer::singleShot(1000, this, [this] { readDenied(); });
}

} // namespace rz
