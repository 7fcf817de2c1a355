/*
 * Makes AdvancedSettings creatable from QML that imports Rizozazez.Support 1.0.
 */
#include "Settings/AdvancedPanePresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSupportTypes() {
    qmlRegisterType<AdvancedSettings>("Rizozazez.Support", 1, 0, "AdvancedSettings");
}

} // namespace rz
