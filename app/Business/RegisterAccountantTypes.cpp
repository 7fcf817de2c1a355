/*
 * Makes the accountant presenters creatable from QML under one module at version 1.0; registration
 * has to run before a QML document importing the module is loaded.
 */
#include "Business/BannerPresenters.h"
#include "Business/NotesPresenters.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerAccountantTypes() {
    constexpr const char* module = "Rizozazez.Accountant";
    qmlRegisterType<BusinessBannerState>(module, 1, 0, "BusinessBannerState");
    qmlRegisterType<OpenBundleChoice>(module, 1, 0, "OpenBundleChoice");
    qmlRegisterType<AlsoInList>(module, 1, 0, "AlsoInList");
    qmlRegisterType<ProfileChoice>(module, 1, 0, "ProfileChoice");
    qmlRegisterType<NotesList>(module, 1, 0, "NotesList");
}

} // namespace rz
