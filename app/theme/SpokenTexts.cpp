/*
 * Converts the plain values QML can pass into the types the Spoken functions take, and returns
 * their wording as a QString. The language is asked for on each date, so a change applies from the
 * next call.
 */
#include "theme/SpokenTexts.h"

#include "model/Spoken.h"
#include "theme/LanguageStore.h"

namespace rz {

SpokenTexts::SpokenTexts(LanguageStore& language, QObject* parent)
    : QObject(parent), language_(language) {}

QString SpokenTexts::date(QDate day) const {
    // An invalid day becomes no date, and no wording becomes an empty string.
    const auto local =
        day.isValid() ? LocalDate::make(day.year(), day.month(), day.day()) : std::nullopt;
    return QString::fromStdString(
        Spoken::date(local, language_.localeIdentifier()).value_or(std::string()));
}

QString SpokenTexts::confidence(double value) const {
    return QString::fromStdString(Spoken::confidence(value));
}

QString SpokenTexts::anchor(int page, const QString& vertical, const QString& horizontal,
                            const QString& label) const {
    Anchors::Anchor anchor;
    anchor.page = page;
    // Any word other than the two tested falls to the middle, or to the centre below: "top" is
    // spoken as middle, not refused.
    anchor.vertical = vertical == QLatin1String("upper")   ? Anchors::Vertical::upper
                      : vertical == QLatin1String("lower") ? Anchors::Vertical::lower
                                                           : Anchors::Vertical::middle;
    anchor.horizontal = horizontal == QLatin1String("left")    ? Anchors::Horizontal::left
                        : horizontal == QLatin1String("right") ? Anchors::Horizontal::right
                                                               : Anchors::Horizontal::centre;
    // An empty label is left unset, so the anchor counts as having none.
    if (!label.isEmpty()) {
        anchor.label = label.toStdString();
    }
    return QString::fromStdString(Spoken::anchor(anchor));
}

} // namespace rz
