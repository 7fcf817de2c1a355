#include <QApplication>
#include <gtest/gtest.h>

// The model's timers, queued calls and signal spies need a running Qt
// application. It is a widgets application, as the program's own is (the tray
// and the print dialog need one); tests run it offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
