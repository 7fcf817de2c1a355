/*
 * Registers the coach marks and the nothing-found offers as QML types in Rizozazez.Setup 1.0.
 */
#include "Setup/CoachMarks.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerCoachMarkTypes() {
    qmlRegisterType<CoachMarks>("Rizozazez.Setup", 1, 0, "CoachMarks");
    qmlRegisterType<NothingFoundOffers>("Rizozazez.Setup", 1, 0, "NothingFoundOffers");
}

} // namespace rz
