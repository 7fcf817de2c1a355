/*
 * Makes HandOverPresenter creatable in QML, under the sheet types' module name.
 */
#include "HandOver/HandOverPresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerHandOverTypes() {
    qmlRegisterType<HandOverPresenter>("Rizozazez.HandOver", 1, 0, "HandOverPresenter");
}

} // namespace rz
