#include "core/ProgramVersion.h"
#include "walk/WalkPhase.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace rz::walk {

bool inPhase(const char* phase) {
    const char* running = std::getenv(phaseVariable);
    return running != nullptr && std::strcmp(running, phase) == 0;
}

bool inAnyPhase() {
    return std::getenv(phaseVariable) != nullptr;
}

QString sharedFolder() {
    return QString::fromLocal8Bit(qgetenv(sharedVariable));
}

QString walkLanguage() {
    return QString::fromLocal8Bit(qgetenv(languageVariable));
}

QString picturesFolder() {
    return QStringLiteral(RZ_TEST_OUTPUT_DIR "/walk/") + walkLanguage();
}

} // namespace rz::walk

// A phase is the program as a person runs it: a widgets application on the
// display the driver started (the tray and the file panels need widgets).
// The driver itself only starts programs and reads files.
int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> application;
    if (rz::walk::inAnyPhase()) {
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Rizozazez Zudur"));
        QApplication::setApplicationVersion(QString::fromStdString(rz::programVersion()));
        QApplication::setDesktopFileName(QStringLiteral("rizozazez-zudur"));
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
