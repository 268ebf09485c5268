#pragma once

// QTEST_MAIN and QTEST_GUILESS_MAIN with a home of the test's own (TestHome): the folders
// are in place before the application object exists, so nothing (QSettings, ZMPaths) can
// have looked at the user's home first.

#include <QtTest>

#include "test_home.h"

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define SKARVEL_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define SKARVEL_TEST_APPLICATION QGuiApplication
#else
#define SKARVEL_TEST_APPLICATION QCoreApplication
#endif

#define SKARVEL_TEST_MAIN_WITH(Application, TestObject)  \
    int main(int argc, char* argv[]) {                   \
        skarvel_test::TestHome skarvelTestHome(argv[0]); \
        if (!skarvelTestHome.isReady()) {                \
            return 1;                                    \
        }                                                \
        Application app(argc, argv);                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);         \
        if (!skarvelTestHome.verify()) {                 \
            return 1;                                    \
        }                                                \
        TestObject tc;                                   \
        QTEST_SET_MAIN_SOURCE_PATH                       \
        return QTest::qExec(&tc, argc, argv);            \
    }

#define SKARVEL_TEST_MAIN(TestObject) SKARVEL_TEST_MAIN_WITH(SKARVEL_TEST_APPLICATION, TestObject)
#define SKARVEL_TEST_GUILESS_MAIN(TestObject) SKARVEL_TEST_MAIN_WITH(QCoreApplication, TestObject)
