/*
 * Makes the business forms and models creatable from QML under their own module, version 1.0, and
 * must run before QML that imports it is loaded.
 */
#include "Business/BusinessPane.h"
#include "Business/BusinessPresenters.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerBusinessTypes() {
    constexpr const char* module = "Rizozazez.Business";
    qmlRegisterType<NewBusinessForm>(module, 1, 0, "NewBusinessForm");
    qmlRegisterType<DeleteBusinessForm>(module, 1, 0, "DeleteBusinessForm");
    qmlRegisterType<BusinessLifecycleModel>(module, 1, 0, "BusinessLifecycleModel");
    qmlRegisterType<BusinessSettings>(module, 1, 0, "BusinessSettings");
}

} // namespace rz
