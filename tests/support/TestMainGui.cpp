// Test entry point: a QGuiApplication (fonts and painting need one). A
// message or choice that no test expected fails the running test.
#include "TestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallStrictHandlers();
    return RUN_ALL_TESTS();
}
