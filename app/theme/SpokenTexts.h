#pragma once

#include <QDate>
#include <QObject>
#include <QString>

namespace rz {

class LanguageStore;

// What screen readers say in place of what the screen shows, for QML: a date
// in full, a confidence in percent, the place on the page a value was found.
class SpokenTexts : public QObject {
    Q_OBJECT

public:
    explicit SpokenTexts(LanguageStore& language, QObject* parent = nullptr);

    // Empty for an invalid date.
    Q_INVOKABLE QString date(QDate day) const;
    Q_INVOKABLE QString confidence(double value) const;
    // `vertical` "upper", "middle" or "lower"; `horizontal` "left", "centre"
    // or "right"; `label` empty when the value has none beside it.
    Q_INVOKABLE QString anchor(int page, const QString& vertical, const QString& horizontal,
                               const QString& label) const;

private:
    LanguageStore& language_;
};

} // namespace rz
