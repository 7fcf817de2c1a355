/*
 * Registers the signing sheets' forms, lists and ink item in a QML module of their own, apart from
 * the signing screen's types. It has to run before QML that imports the module is loaded.
 */
#include "Sign/CopiesList.h"
#include "Sign/ImportCertificateForm.h"
#include "Sign/NewSignatureForm.h"
#include "Sign/VerifyReport.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSignSheetTypes() {
    constexpr const char* module = "Rizozazez.SignSheets";
    qmlRegisterType<ImportCertificateForm>(module, 1, 0, "ImportCertificateForm");
    qmlRegisterType<NewSignatureForm>(module, 1, 0, "NewSignatureForm");
    qmlRegisterType<SignatureInk>(module, 1, 0, "SignatureInk");
    qmlRegisterType<VerifyReport>(module, 1, 0, "VerifyReport");
    qmlRegisterType<CopiesList>(module, 1, 0, "CopiesList");
}

} // namespace rz
