// Test entry point for suites that build windows: a QApplication. A modal
// dialog, message or choice that no test expected fails the running test.
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallStrictHandlers();
    StartModalWatch();
    return RUN_ALL_TESTS();
}
