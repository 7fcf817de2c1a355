#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

namespace rz {

// What the desktop says about appearance: whether it prefers dark and whether
// it asks for increased contrast. `changed` is sent when either may have changed.
class SystemAppearance : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool prefersDark() const = 0;
    virtual bool increaseContrast() const = 0;

Q_SIGNALS:
    void changed();
};

// A desktop whose settings are set by hand: where no settings portal answers,
// and in tests.
class FixedSystemAppearance final : public SystemAppearance {
    Q_OBJECT

public:
    explicit FixedSystemAppearance(bool prefersDark = false, bool increaseContrast = false,
                                   QObject* parent = nullptr);

    bool prefersDark() const override { return prefersDark_; }
    bool increaseContrast() const override { return increaseContrast_; }

    // Sends `changed` when the value differs.
    void setPrefersDark(bool dark);
    void setIncreaseContrast(bool increase);

private:
    bool prefersDark_;
    bool increaseContrast_;
};

// The desktop's settings as the freedesktop settings portal tells them
// ("org.freedesktop.appearance": "color-scheme" 1 is dark, "contrast" 1 is
// high), read at start and followed through its SettingChanged signal. Without
// a portal the desktop reads as light, normal contrast.
class PortalAppearance final : public SystemAppearance {
    Q_OBJECT

public:
    explicit PortalAppearance(QDBusConnection connection = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);

    bool prefersDark() const override { return prefersDark_; }
    bool increaseContrast() const override { return increaseContrast_; }

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void apply(const QString& key, const QVariant& value);

    QDBusConnection connection_;
    bool prefersDark_ = false;
    bool increaseContrast_ = false;
};

} // namespace rz
