#include "mailrender/WebEmailRenderer.h"

#include <QApplication>
#include <gtest/gtest.h>

// The model's timers, queued calls and signal spies need a running Qt
// application. It is a widgets application, as the program's own is (the tray
// and the print dialog need one), made ready for the web engine that draws
// receipt e-mails as the program's is; tests run it offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    rz::WebEmailRenderer::prepareApplication();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
