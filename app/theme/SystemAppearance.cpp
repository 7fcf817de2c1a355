#include "theme/SystemAppearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>

namespace rz {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colourSchemeKey = QStringLiteral("color-scheme");
const QString contrastKey = QStringLiteral("contrast");

// The portal answers Read with a variant that holds another variant; peel
// every layer down to the number.
QVariant portalValue(QVariant value) {
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto argument = value.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType) {
                break;
            }
            QDBusVariant inner;
            argument >> inner;
            value = inner.variant();
        } else {
            break;
        }
    }
    return value;
}

} // namespace

FixedSystemAppearance::FixedSystemAppearance(bool prefersDark, bool increaseContrast,
                                             QObject* parent)
    : SystemAppearance(parent), prefersDark_(prefersDark), increaseContrast_(increaseContrast) {}

void FixedSystemAppearance::setPrefersDark(bool dark) {
    if (dark != prefersDark_) {
        prefersDark_ = dark;
        Q_EMIT changed();
    }
}

void FixedSystemAppearance::setIncreaseContrast(bool increase) {
    if (increase != increaseContrast_) {
        increaseContrast_ = increase;
        Q_EMIT changed();
    }
}

PortalAppearance::PortalAppearance(QDBusConnection connection, QObject* parent)
    : SystemAppearance(parent), connection_(std::move(connection)) {
    if (!connection_.isConnected()) {
        return;
    }
    for (const QString& key : {colourSchemeKey, contrastKey}) {
        QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath,
                                                           portalSettings, QStringLiteral("Read"));
        read << appearanceGroup << key;
        // A short wait at start: a desktop without the portal must not hold
        // the window back.
        const QDBusMessage reply = connection_.call(read, QDBus::Block, 1000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            apply(key, reply.arguments().constFirst());
        }
    }
    // Hooked after the first reads: Qt 6.4 refused the hook when it came first
    // on a connection just opened. Only the portal's own signals are heard.
    connection_.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"),
                        this, SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalAppearance::settingChanged(const QString& group, const QString& key,
                                      const QDBusVariant& value) {
    if (group != appearanceGroup) {
        return;
    }
    const bool dark = prefersDark_;
    const bool contrast = increaseContrast_;
    apply(key, value.variant());
    if (dark != prefersDark_ || contrast != increaseContrast_) {
        Q_EMIT changed();
    }
}

void PortalAppearance::apply(const QString& key, const QVariant& value) {
    const QVariant number = portalValue(value);
    bool isNumber = false;
    const uint setting = number.toUInt(&isNumber);
    if (!isNumber) {
        return;
    }
    // color-scheme: 0 no preference, 1 prefers dark, 2 prefers light.
    if (key == colourSchemeKey) {
        prefersDark_ = setting == 1;
    } else if (key == contrastKey) {
        // contrast: 0 no preference, 1 higher contrast.
        increaseContrast_ = setting == 1;
    }
}

} // namespace rz
