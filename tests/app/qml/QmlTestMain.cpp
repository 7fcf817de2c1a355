#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

namespace rz {
namespace qml_test_main {

// Every QML test file sees what the program's screens see: the types and
// singletons the program registers, the kit's QML folder on the import path,
// and a folder for the screenshots the tests save for people to look at.
class QmlTestSetup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app/qml"));
        const QString output = QStringLiteral(RZ_TEST_OUTPUT_DIR);
        QDir().mkpath(output);
        engine->rootContext()->setContextProperty(QStringLiteral("testOutputFolder"), output);
    }
};

} // namespace qml_test_main
} // namespace rz

QUICK_TEST_MAIN_WITH_SETUP(rz_app_qml_tests, rz::qml_test_main::QmlTestSetup)

#include "QmlTestMain.moc"
