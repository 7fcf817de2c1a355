#include "sections/SectionTypes.h"
#include "Settings/AdvancedPanePresenter.h"

#include <QQmlEngine>

namespace rz {

void registerSupportTypes() {
    qmlRegisterType<AdvancedSettings>("Rizozazez.Support", 1, 0, "AdvancedSettings");
}

} // namespace rz
