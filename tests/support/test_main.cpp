/*
 * Runs the tests inside a QGuiApplication, whose offscreen platform must be chosen before its
 * construction.
 */
#include "support/crash_stack.h"
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    printStackOnCrash();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
